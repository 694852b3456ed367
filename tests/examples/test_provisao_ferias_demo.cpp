// The vacation provision report's demo database: the same rows and seed give the same file; the rows
// are what the report reads, with amounts that add up as payroll amounts do.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>

#include "examples/provisao-ferias/demo_data.h"
#include "host/exception.h"
#include "tests/app/app_test_support.h"

namespace zrw::examples {
namespace {

using app::DemoDataOptions;
using app::ProgressBar;
using app::WriteDemoDatabase;
using app::testing::ReadFile;
using app::testing::ScratchFolder;

// Each test writes a demo database into its own scratch folder; those that look inside open it and
// query it through Scalar. Most checks count the rows that break a rule and expect 0.
class DemoDatabaseTest : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so the connection closes while `folder_` still exists.
  // Closing a null handle does nothing, which suits the tests that never call Open.
  ~DemoDatabaseTest() override { sqlite3_close(database_); }

  std::filesystem::path Write(const std::string& name, long long rows, std::uint64_t seed) {
    ProgressBar silent(stderr, false, "");
    const std::filesystem::path file = folder_ / name;
    WriteDemoDatabase(kProvisaoFeriasDemo, file, DemoDataOptions{rows, seed}, silent);
    return file;
  }

  void Open(const std::filesystem::path& file) {
    // A failed ASSERT returns from this helper only; the test itself goes on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &database_), SQLITE_OK);
  }

  // The first column of every row of `sql`, as doubles.
  std::vector<double> Column(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    // After a failed prepare the statement stays null: the step below then returns no row,
    // finalize accepts null, and the result is empty.
    EXPECT_EQ(sqlite3_prepare_v2(database_, sql, -1, &statement, nullptr), SQLITE_OK)
        << sqlite3_errmsg(database_);
    std::vector<double> values;
    while (sqlite3_step(statement) == SQLITE_ROW) values.push_back(sqlite3_column_double(statement, 0));
    sqlite3_finalize(statement);
    return values;
  }
  double Scalar(const char* sql) {
    const std::vector<double> values = Column(sql);
    // NaN equals nothing and every ordering against it is false, so a query without a row fails
    // the EXPECT_EQ, EXPECT_GT, EXPECT_GE or EXPECT_LT around it.
    return values.empty() ? NAN : values.front();
  }

  ScratchFolder folder_;
  sqlite3* database_ = nullptr;
};

TEST_F(DemoDatabaseTest, TheSameRowsAndSeedGiveTheSameFile) {
  // The first file is the reference: the same inputs must repeat its contents exactly, while
  // changing only the seed or only the row count must alter them.
  const std::string first = ReadFile(Write("a.sqlite", 500, 7));
  EXPECT_EQ(ReadFile(Write("b.sqlite", 500, 7)), first);
  EXPECT_NE(ReadFile(Write("c.sqlite", 500, 8)), first);
  EXPECT_NE(ReadFile(Write("d.sqlite", 501, 7)), first);
  // The exact list also shows that no other file, such as a journal, is left beside the databases.
  EXPECT_THAT(folder_.FileNames(), ::testing::ElementsAre("a.sqlite", "b.sqlite", "c.sqlite", "d.sqlite"));
}

TEST_F(DemoDatabaseTest, HoldsExactlyTheRowsAskedForWithOneToThreePerEmployee) {
  Open(Write("demo.sqlite", 1234, 1));
  EXPECT_EQ(Scalar("select count(*) from ProvisaoFerias"), 1234);
  EXPECT_EQ(Scalar("select count(*) from ProvisaoFerias where Compet <> '2026-11-01'"), 0);
  // `n` is an employee's row count and `s` the highest SEQ, which must agree: SEQ 1, 2, 3 gives 3
  // and 3, while SEQ 1, 3 gives 2 and 3 and is counted.
  EXPECT_EQ(Scalar("select count(*) from (select count(*) n, max(SEQ) s from ProvisaoFerias"
                   " group by CodigoEmpresa, CodigoFuncContr having n < 1 or n > 3 or s <> n)"),
            0);
  // Every row's groups and employee are in the registers, under the same names.
  EXPECT_EQ(Scalar("select count(*) from ProvisaoFerias p left join Funcionario f using (CodigoEmpresa, "
                   "CodigoFuncContr)"
                   " left join Empresa e using (CodigoEmpresa)"
                   " left join Estabelecimento s using (CodigoEmpresa, CodigoEstab)"
                   " left join Organograma o using (CodigoEmpresa, ClassifOrgan)"
                   " where f.NomeFunc is not p.NomeFunc or e.NomeEmpresa is not p.NOMEEMPRESA"
                   " or s.NomeEstab is not p.NOMEESTAB or o.DescrOrgan is not p.DESCRORGAN"),
            0);
}

TEST_F(DemoDatabaseTest, AmountsFollowTheSalaryAndTheUsualRates) {
  Open(Write("demo.sqlite", 2000, 3));
  // The open period (SEQ 1) accrues 2.5 days of the salary this month; the older ones accrue nothing.
  EXPECT_EQ(Scalar("select count(*) from ProvisaoFerias where SEQ = 1"
                   " and abs(PROVISAOMESREMUNERACAO - round(VALORSAL / 30 * 2.5, 2)) > 0.005"),
            0);
  EXPECT_EQ(Scalar("select count(*) from ProvisaoFerias where SEQ > 1 and PROVISAOMESREMUNERACAO <> 0"), 0);
  // The same ratios must hold in each group of columns. With a REMUNERACAO of 300.00, TERCOFERIAS
  // is 100.00, and the rates apply to their sum of 400.00: INSS 80.00, FGTS 32.00, PIS 4.00.
  for (const char* group : {"AJUSTE", "PROVISAOMES", "DIFERENCAPAGAMENTO"}) {
    const std::string check = std::string("select count(*) from ProvisaoFerias where ") +
                              "abs(#TERCOFERIAS - round(#REMUNERACAO / 3, 2)) > 0.005" +
                              " or abs(#INSS - round((#REMUNERACAO + #TERCOFERIAS) * 0.20, 2)) > 0.005" +
                              " or abs(#FGTS - round((#REMUNERACAO + #TERCOFERIAS) * 0.08, 2)) > 0.005" +
                              " or abs(#PIS - round((#REMUNERACAO + #TERCOFERIAS) * 0.01, 2)) > 0.005";
    std::string sql;
    // Each # becomes the group's name, so "#PIS" turns into "AJUSTEPIS"; a # meant literally in
    // the check would be replaced as well.
    for (char c : check) sql += c == '#' ? std::string(group) : std::string(1, c);
    EXPECT_EQ(Scalar(sql.c_str()), 0) << group;
  }
  // Adjustments and payment differences are small and sometimes negative.
  EXPECT_GT(Scalar("select count(*) from ProvisaoFerias where AJUSTEREMUNERACAO < 0"), 0);
  EXPECT_GT(Scalar("select count(*) from ProvisaoFerias where DIFERENCAPAGAMENTOREMUNERACAO < 0"), 0);
  // The absolute value bounds negative adjustments too: for a salary of 2000.00 an adjustment
  // stays under 20.00 either way.
  EXPECT_LT(Scalar("select max(abs(AJUSTEREMUNERACAO) / VALORSAL) from ProvisaoFerias"), 0.01);
  EXPECT_GE(Scalar("select min(VALORSAL) from ProvisaoFerias"), 1412.0);
}

TEST_F(DemoDatabaseTest, TransfersFallInsideAndOutsideTheCompetenceMonth) {
  Open(Write("demo.sqlite", 5000, 1));
  // The dates are compared as text, which works because year, month and day come in that order.
  // The open upper bound takes in the last day with a time: '2026-11-30 23:59:59' sorts before
  // '2026-12-01'.
  EXPECT_GT(Scalar("select count(*) from TransfFuncSaida where DataTransf >= '2026-11-01' and DataTransf < "
                   "'2026-12-01'"),
            0);
  EXPECT_GT(Scalar("select count(*) from TransfFuncSaida where DataTransf < '2026-11-01' or DataTransf >= "
                   "'2026-12-01'"),
            0);
  // Each underscore matches exactly one character, so this finds only November transfers that
  // carry a time of day.
  EXPECT_GT(Scalar("select count(*) from TransfFuncSaida where DataTransf like '2026-11-__ __:__:__'"), 0);
  // A transfer whose employee isn't registered gets a null name from the left join and is counted.
  EXPECT_EQ(Scalar("select count(*) from TransfFuncSaida t left join Funcionario f using (CodigoEmpresa, "
                   "CodigoFuncContr)"
                   " where f.NomeFunc is null"),
            0);
}

TEST_F(DemoDatabaseTest, RefusesFewerThanOneRowAndLeavesNoFile) {
  ProgressBar silent(stderr, false, "");
  // Zero rows is the largest count that must be refused, so it tests the edge of the rule.
  EXPECT_THROW(WriteDemoDatabase(kProvisaoFeriasDemo, folder_ / "demo.sqlite", DemoDataOptions{0, 1}, silent),
               Exception);
  // The folder must be empty after the throw, so not even a partly written database may remain.
  EXPECT_TRUE(folder_.FileNames().empty());
}

}  // namespace
}  // namespace zrw::examples
