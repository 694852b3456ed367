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
using zrw::app::testing::ZrwRun;
using zrw::app::testing::ZrwTest;

// Every row of `sql`, a name and a count, as a map.
std::map<std::string, int> CountsByName(const std::filesystem::path& database, const char* sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  std::map<std::string, int> counts;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    counts[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] =
        sqlite3_column_int(statement, 1);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return counts;
}

class DemoList : public ZrwTest {
 protected:
  void SetUp() override { folder_.AddDemoDatabase("demo.sqlite", 400); }
  std::filesystem::path Database() const { return folder_ / "demo.sqlite"; }
  ZrwRun Print(std::vector<std::string> options) {
    std::vector<std::string> arguments{"print", Example("lista-funcionarios/report.toml").string(), "--db",
                                       Database().string(), "-q"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return Zrw(arguments);
  }
};

TEST_F(DemoList, CountsEveryCompanysDistinctEmployeesOfTheMonthOnPagesOfTheirOwn) {
  const auto run = Print({"-o", (folder_ / "list.txt").string()});
  ASSERT_EQ(run.status, 0) << run.err;

  const std::regex companyFooter(R"(^  Total da Empresa (.+): (\d+) funcionários$)");
  const std::regex band(R"(^Empresa: (.+)$)");
  std::map<std::string, int> printed;
  int employeeLines = 0;
  std::string bandCompany;
  std::smatch match;
  for (const std::string& line : Lines(ReadFile(folder_ / "list.txt"))) {
    if (std::regex_match(line, match, band)) bandCompany = match[1];
    if (std::regex_match(line, match, std::regex(R"(^ *\d+  \S.*)"))) ++employeeLines;
    if (std::regex_match(line, match, companyFooter)) {
      EXPECT_EQ(match[1], bandCompany) << "a company's total is on another company's page";
      printed[match[1]] = std::stoi(match[2]);
    }
  }
  EXPECT_EQ(printed, CountsByName(Database(),
                                  "select NOMEEMPRESA, count(distinct CodigoFuncContr) from ProvisaoFerias "
                                  "where Compet = '2026-11-01' group by CodigoEmpresa"));
  const auto perEstablishment =
      CountsByName(Database(),
                   "select '', count(*) from (select distinct CodigoEmpresa, CodigoEstab, CodigoFuncContr "
                   "from ProvisaoFerias where Compet = '2026-11-01')");
  EXPECT_EQ(employeeLines, perEstablishment.at(""));
}

TEST_F(DemoList, EveryPrintedCountIsTheDatabases) {
  const auto run =
      Zrw({"check", Example("lista-funcionarios/report.toml").string(), "--db", Database().string(), "-q"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, ::testing::MatchesRegex("[0-9]+ values in [0-9]+ prints checked: all equal.\n"));
}

TEST_F(DemoList, AMonthWithoutRowsSaysSoUnderTheBandAndTotalsNobody) {
  const auto run = Print({"--param", "pCompet=01/1990"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("Empresa: nenhuma empresa com funcionários na competência\n"));
  EXPECT_THAT(run.out, HasSubstr("\nNenhum funcionário na competência 01/1990.\n"));
  EXPECT_THAT(run.out, HasSubstr("\n  Total Geral de Todas as Empresas: 0 funcionários\n"));
  EXPECT_THAT(run.out, ::testing::Not(HasSubstr("Total da Empresa")));
}

TEST_F(DemoList, AMonthTheCalendarLacksIsRefusedBeforeAnythingRuns) {
  const auto run = Print({"--param", "pCompet=13/2026", "-o", (folder_ / "list.txt").string()});
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, HasSubstr("'13/2026'"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "list.txt"));
}

TEST_F(DemoList, InspectShowsTheRegisteredClass) {
  const auto run = Zrw({"inspect", "listafunc"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("Exports: ClassDll, Imprimir\n"));
  EXPECT_THAT(run.out, HasSubstr("Class:   TListaFuncionarios\nVersao:  [versao: 1.0.0.0]\n"));
}

}  // namespace
}  // namespace listafunc
