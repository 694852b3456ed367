// The built module through zrw on a demo database: the list agrees with the database, and zrw sees the
// module as the host sees it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <regex>
#include <string>

#include "tests/app/app_test_support.h"

namespace listafunc {
namespace {

using ::testing::HasSubstr;
using zrw::app::testing::Example;
using zrw::app::testing::Lines;
using zrw::app::testing::ReadFile;
using zrw::app::testing::ZrwTest;

// The number of rows `sql` returns, each a company code and a count, as a map.
std::map<int, int> CountsPerCompany(const std::filesystem::path& database, const char* sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  std::map<int, int> counts;
  while (sqlite3_step(statement) == SQLITE_ROW)
    counts[sqlite3_column_int(statement, 0)] = sqlite3_column_int(statement, 1);
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return counts;
}

class DemoList : public ZrwTest {
 protected:
  void SetUp() override { folder_.AddDemoDatabase("demo.sqlite", 400); }
  std::filesystem::path Database() const { return folder_ / "demo.sqlite"; }
};

TEST_F(DemoList, CountsEveryCompanysDistinctEmployeesOfTheMonthOnPagesOfTheirOwn) {
  const auto run = Zrw({"print", Example("lista-funcionarios/report.toml").string(), "--db", Database().string(),
                        "-q", "-o", (folder_ / "list.txt").string()});
  ASSERT_EQ(run.status, 0) << run.err;

  const std::regex companyFooter(R"(^  Funcionários da empresa (\d+) - .*: (\d+)$)");
  const std::regex band(R"(^Empresa: (\d+) - )");
  std::map<int, int> printed;
  int employeeLines = 0;
  int bandCompany = 0;
  std::smatch match;
  for (const std::string& line : Lines(ReadFile(folder_ / "list.txt"))) {
    if (std::regex_search(line, match, band)) bandCompany = std::stoi(match[1]);
    if (std::regex_match(line, match, std::regex(R"(^ *\d+  \S.*)"))) ++employeeLines;
    if (std::regex_match(line, match, companyFooter)) {
      EXPECT_EQ(std::stoi(match[1]), bandCompany) << "a company's total is on another company's page";
      printed[std::stoi(match[1])] = std::stoi(match[2]);
    }
  }
  EXPECT_EQ(printed,
            CountsPerCompany(Database(),
                             "select CodigoEmpresa, count(distinct CodigoFuncContr) from ProvisaoFerias "
                             "where Compet = '2026-11-01' group by CodigoEmpresa"));
  const auto perEstablishment =
      CountsPerCompany(Database(),
                       "select 0, count(*) from (select distinct CodigoEmpresa, CodigoEstab, CodigoFuncContr "
                       "from ProvisaoFerias where Compet = '2026-11-01')");
  EXPECT_EQ(employeeLines, perEstablishment.at(0));
}

TEST_F(DemoList, AnotherMonthListsNobody) {
  const auto run = Zrw({"print", Example("lista-funcionarios/report.toml").string(), "--db", Database().string(),
                        "-q", "--param", "pCompet=01/1990"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, ::testing::Not(HasSubstr("Funcionários da empresa")));
}

TEST_F(DemoList, InspectShowsTheRegisteredClass) {
  const auto run = Zrw({"inspect", "listafunc"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("Exports: ClassDll, Imprimir\n"));
  EXPECT_THAT(run.out, HasSubstr("Class:   TListaFuncionarios\nVersao:  [versao: 1.0.0.0]\n"));
}

}  // namespace
}  // namespace listafunc
