// The built module through zrw on a demo database: the list agrees with the database, and zrw sees the
// module as the host sees it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "tests/app/app_test_support.h"

namespace listafunc {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using zrw::app::testing::Example;
using zrw::app::testing::Lines;
using zrw::app::testing::PdfInfo;
using zrw::app::testing::PdfTool;
using zrw::app::testing::ReadFile;
using zrw::app::testing::ZrwRun;
using zrw::app::testing::ZrwTest;

// Every row of `sql`, each value as its text.
std::vector<std::vector<std::string>> Query(const std::filesystem::path& database, const char* sql) {
  sqlite3* db = nullptr;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used in a
  // function that returns one.
  EXPECT_EQ(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  std::vector<std::vector<std::string>> rows;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    std::vector<std::string>& row = rows.emplace_back();
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
      // The text belongs to SQLite and lasts until the next step, so it is copied into the row. A
      // query must not yield NULL, for which sqlite3_column_text returns a null pointer.
      row.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
    }
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

// Every row of `sql`, a name and a count, as a map.
std::map<std::string, int> CountsByName(const std::filesystem::path& database, const char* sql) {
  std::map<std::string, int> counts;
  // A name that comes twice keeps its last count, so the query has to give each name once.
  for (const auto& row : Query(database, sql)) counts[row.at(0)] = std::stoi(row.at(1));
  return counts;
}

// Gives each test its own demo database and runs the built program on it. Print puts the report,
// the database and -q first and appends the test's own options, which can name an output file or
// set a parameter.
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
    // The band's company is remembered for the lines below it, until the next band replaces it.
    if (std::regex_match(line, match, band)) bandCompany = match[1];
    // An employee's line is recognised by its shape: a number, two blanks and then text.
    if (std::regex_match(line, match, std::regex(R"(^ *\d+  \S.*)"))) ++employeeLines;
    if (std::regex_match(line, match, companyFooter)) {
      // A footer that slipped onto the next company's page would stand under the wrong band and
      // fail here.
      EXPECT_EQ(match[1], bandCompany) << "a company's total is on another company's page";
      printed[match[1]] = std::stoi(match[2]);
    }
  }
  // Comparing whole maps also catches a company that is missing from the list or printed without
  // being in the month. The distinct count takes an employee with several periods or
  // establishments once.
  EXPECT_EQ(printed, CountsByName(Database(),
                                  "select NOMEEMPRESA, count(distinct CodigoFuncContr) from ProvisaoFerias "
                                  "where Compet = '2026-11-01' group by CodigoEmpresa"));
  // One row for each distinct company, establishment and employee, which is how often the list
  // should print a line. An employee in two establishments therefore counts twice here, unlike in
  // the company's total.
  const auto perEstablishment =
      CountsByName(Database(),
                   "select '', count(*) from (select distinct CodigoEmpresa, CodigoEstab, CodigoFuncContr "
                   "from ProvisaoFerias where Compet = '2026-11-01')");
  EXPECT_EQ(employeeLines, perEstablishment.at(""));
}

// The text's pages on portrait sheets, with a bookmark per company, its establishments under it, and
// the grand total's after them.
TEST_F(DemoList, ThePdfHoldsTheTextsPagesOnPortraitSheetsWithAnOutlineOfTheCompanies) {
  ASSERT_EQ(Print({"-o", (folder_ / "list.txt").string()}).status, 0);
  ASSERT_EQ(Print({"-o", (folder_ / "list.pdf").string()}).status, 0);
  const std::string info = PdfInfo(folder_ / "list.pdf");
  // Without the tool there is nothing to compare, so the test is skipped rather than failed.
  if (info.empty()) GTEST_SKIP() << "pdfinfo is not installed";
  const std::string text = ReadFile(folder_ / "list.txt");
  // Form feeds stand between the pages, so two of them mean three pages.
  const auto pages = std::count(text.begin(), text.end(), '\f') + 1;
  EXPECT_THAT(info, ContainsRegex("Pages: +" + std::to_string(pages) + "\n"));
  EXPECT_THAT(info, HasSubstr("595.28 x 841.89 pts (A4)"));
  EXPECT_THAT(info, ContainsRegex("Subject: +Funcionários da competência 11/2026\n"));

  const std::string outline = PdfTool("qpdf", folder_ / "list.pdf", "--json --json-key=outlines");
  if (outline.empty()) GTEST_SKIP() << "qpdf is not installed";
  std::vector<std::string> entries;  // each level indented by two blanks
  // A lambda cannot name itself, so it receives itself as its first argument to descend into the
  // kids. An entry is added before its kids, which gives the order in which the outline reads.
  const auto visit = [&](const auto& self, const nlohmann::json& list, const std::string& indent) -> void {
    for (const auto& entry : list) {
      entries.push_back(indent + entry["title"].get<std::string>());
      self(self, entry["kids"], indent + "  ");
    }
  };
  visit(visit, nlohmann::json::parse(outline)["outlines"], "");
  std::vector<std::string> expected;
  std::string company;
  for (const auto& row : Query(Database(),
                               "select distinct NOMEEMPRESA, CodigoEstab, NOMEESTAB from ProvisaoFerias "
                               "where Compet = '2026-11-01' order by CodigoEmpresa, CodigoEstab")) {
    // The rows are ordered by company, so a changed name marks a new company; the assignment
    // inside the call also remembers it for the next row.
    if (row[0] != company) expected.push_back(company = row[0]);
    expected.push_back("  Estabelecimento " + row[1] + " - " + row[2]);
  }
  expected.push_back("Total Geral de Todas as Empresas");
  EXPECT_EQ(entries, expected);
}

TEST_F(DemoList, EveryPrintedCountIsTheDatabases) {
  const auto run =
      Zrw({"check", Example("lista-funcionarios/report.toml").string(), "--db", Database().string(), "-q"});
  EXPECT_EQ(run.status, 0) << run.err;
  // MatchesRegex has to match the whole output, so any further line, such as one about a
  // difference, fails the test.
  EXPECT_THAT(run.out, ::testing::MatchesRegex("[0-9]+ values in [0-9]+ prints checked: all equal.\n"));
}

TEST_F(DemoList, AMonthWithoutRowsSaysSoUnderTheBandAndTotalsNobody) {
  // The demo's rows all lie in November 2026, so this month is valid but empty.
  const auto run = Print({"--param", "pCompet=01/1990"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("Empresa: nenhuma empresa com funcionários na competência\n"));
  EXPECT_THAT(run.out, HasSubstr("\nNenhum funcionário na competência 01/1990.\n"));
  EXPECT_THAT(run.out, HasSubstr("\n  Total Geral de Todas as Empresas: 0 funcionários\n"));
  // No company is met, so no company's footer may print; the grand total still does, with zero.
  EXPECT_THAT(run.out, ::testing::Not(HasSubstr("Total da Empresa")));
}

TEST_F(DemoList, AMonthTheCalendarLacksIsRefusedBeforeAnythingRuns) {
  const auto run = Print({"--param", "pCompet=13/2026", "-o", (folder_ / "list.txt").string()});
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, HasSubstr("'13/2026'"));
  // The missing file shows that the refusal came before the output was created.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "list.txt"));
}

TEST_F(DemoList, InspectShowsTheRegisteredClass) {
  const auto run = Zrw({"inspect", "listafunc"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The closing newline makes sure that nothing else is exported after these two.
  EXPECT_THAT(run.out, HasSubstr("Exports: ClassDll, Imprimir\n"));
  EXPECT_THAT(run.out, HasSubstr("Class:   TListaFuncionarios\nVersao:  [versao: 1.0.0.0]\n"));
}

}  // namespace
}  // namespace listafunc
