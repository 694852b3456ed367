// Where the run reads and converts the rows' values, through the built zrw on the worked example
// (company 1's row first, then company 2's): a key is read by the step that needs it, after the
// progress call for every row but the first, so the footers, notice and headers that come first are
// printed and a stop at that call is honoured; an amount is converted only once the row's total has
// added it, and a decimal or text amount reaches a level sum as the nearest double to its exact value.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/app/app_test_support.h"

namespace zrw::app::testing {
namespace {

using ::testing::ElementsAreArray;

struct ReadCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> schemaEdits = {};  // a text of db.sql, its replacement
  std::string rowsChange;                                             // SQL run on the rows
  std::vector<std::string> options = {};
  int status = 1;
  std::string error;  // standard error
  std::string road;   // the trace's sections, progress calls, page ends and release (Road)
  // The values C1 and T1 showed but "0,00", in order, where the case is about them.
  std::optional<std::vector<std::string>> shownAmounts = std::nullopt;
};
std::string CaseName(const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; }
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

// The trace as the road the run took: "S<n>" a section, "P<n>" a progress call ("P<n>!" one that
// asked to stop), "E" a page end, "D" the release of the notice's query.
std::string Road(const std::vector<std::string>& trace) {
  std::string road;
  // Appended piece by piece: GCC 12 at -O3 takes "S" + a string for an overlapping copy (-Wrestrict).
  const auto add = [&road](std::string_view letter, const std::string& detail = "") {
    if (!road.empty()) road += ' ';
    road.append(letter).append(detail);
  };
  for (const std::string& line : trace) {
    nlohmann::json call = nlohmann::json::parse(line);
    const std::string op = call["op"];
    if (op == "RepPrintSection") add("S", std::to_string(call["section"].get<int>()));
    if (op == "CSLShowProgress") {
      add("P", std::to_string(call["position"].get<int>()) + (call["result"].get<bool>() ? "!" : ""));
    }
    if (op == "SetCSLIsPageEnd") add("E");
    if (op == "DestruirSQL") add("D");
  }
  return road;
}

// The values that C1 and T1 took other than "0,00", in order.
std::vector<std::string> ShownAmounts(const std::vector<std::string>& trace) {
  std::vector<std::string> shown;
  for (const std::string& line : trace) {
    nlohmann::json call = nlohmann::json::parse(line);
    if (call["op"] != "SetValues" || (call["name"] != "C1" && call["name"] != "T1")) continue;
    if (call["value"] != "0,00")
      shown.push_back(call["name"].get<std::string>() + "=" + call["value"].get<std::string>());
  }
  return shown;
}

class RunReads : public ZrwTest, public ::testing::WithParamInterface<ReadCase> {
 protected:
  void SetUp() override {
    std::string script = ReadFile(SharedTestData("typical-road/db.sql"));
    for (const auto& [from, to] : GetParam().schemaEdits) script = Edited(script, from, to);
    RunSql(folder_ / "db.sqlite", script);
    RunSql(folder_ / "db.sqlite", GetParam().rowsChange);
    std::filesystem::copy_file(SharedTestData("typical-road/report.toml"), folder_ / "report.toml");
  }
};

TEST_P(RunReads, AsTheStepsRead) {
  std::vector<std::string> arguments{"print",    "report.toml", "--db",    "db.sqlite",
                                     "--format", "none",        "--trace", "trace.jsonl"};
  arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
  const ZrwRun run = Zrw(arguments);
  EXPECT_EQ(run.status, GetParam().status);
  EXPECT_EQ(run.err, GetParam().error);
  const std::vector<std::string> trace = WithoutLocates(Lines(ReadFile(folder_ / "trace.jsonl")));
  EXPECT_EQ(Road(trace), GetParam().road);
  if (GetParam().shownAmounts) {
    EXPECT_THAT(ShownAmounts(trace), ElementsAreArray(*GetParam().shownAmounts));
  }
}

// The road of the worked example: the page header's three group headers, row 1's detail line, its
// progress call, company 1's footers and notice, the page end, company 2's header and detail line.
constexpr std::string_view kToRow2 = "S14 S14 S14 S8 P1 S9 S10 S11 S13 S15 S15 S15 E S14 S14 S14 S8";
const std::string kLargeAmount = "12.345.678.901.234,01";  // the nearest double to 12345678901234.005

// A row's T1 in its detail line, then C1 and T1 in each of its four footers; row 1, then row 2.
std::vector<std::string> ShownByBothRows(const std::string& row1C1, const std::string& row1T1) {
  std::vector<std::string> shown;
  for (const auto& [c1, t1] :
       {std::pair(row1C1, row1T1), std::pair<std::string, std::string>("10,50", "18,06")}) {
    shown.push_back("T1=" + t1);
    for (int footer = 0; footer < 4; ++footer) shown.insert(shown.end(), {"C1=" + c1, "T1=" + t1});
  }
  return shown;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunReads,
    ::testing::Values(
        ReadCase{.name = "BigKeyOfTheSecondRow",
                 .rowsChange = "UPDATE Linhas SET CodigoLocalCtb = 3000000000 WHERE CodigoEmpresa = 2",
                 .error = "zrw: Value '3000000000' of the column CodigoLocalCtb does not fit in 32 bits.\n",
                 .road = std::string(kToRow2) + " D"},
        ReadCase{
            .name = "BigKeyOfTheSecondRowAndAStopAtItsProgress",
            .rowsChange = "UPDATE Linhas SET CodigoLocalCtb = 3000000000 WHERE CodigoEmpresa = 2",
            .options = {"--stop-at", "1"},
            .error = "zrw: The run was stopped at row 1 of 2 at the user's request: no report was written.\n",
            .road = "S14 S14 S14 S8 P1! D"},
        ReadCase{.name = "BigKeyOfTheHierarchyInTheSecondRow",
                 .rowsChange = "UPDATE Linhas SET CodigoLocalCtb = 3000000000 WHERE CodigoEmpresa = 2",
                 .options = {"--param", "pQuebra=2"},
                 .error = "zrw: Value '3000000000' of the column CodigoLocalCtb does not fit in 32 bits.\n",
                 .road = "S14 S14 S8 P1"},
        ReadCase{.name = "BigCompanyOfTheSecondRow",
                 .rowsChange = "UPDATE Linhas SET CodigoEmpresa = 3000000000 WHERE CodigoEmpresa = 1",
                 .error = "zrw: Value '3000000000' of the column CodigoEmpresa does not fit in 32 bits.\n",
                 .road = "S14 S14 S14 S8 P1"},
        ReadCase{.name = "BigKeyOfTheFirstRow",
                 .rowsChange = "UPDATE Linhas SET CodigoEstab = 3000000000 WHERE CodigoEmpresa = 1",
                 .error = "zrw: Value '3000000000' of the column CodigoEstab does not fit in 32 bits.\n",
                 .road = "S14 S14 S14 S8"},
        ReadCase{.name = "KeyWithAFractionInTheSecondRow",
                 .schemaEdits = {{R"("CodigoCentroCusto" INTEGER)", R"("CodigoCentroCusto" REAL)"}},
                 .rowsChange = "UPDATE Linhas SET CodigoCentroCusto = 1.5 WHERE CodigoEmpresa = 2",
                 .error = "zrw: Value '1.5' of the column CodigoCentroCusto is not a whole number.\n",
                 .road = "S14 S14 S14 S8 P1"},
        ReadCase{.name = "KeyWithAFractionInTheFirstRow",
                 .schemaEdits = {{R"("CodigoCentroCusto" INTEGER)", R"("CodigoCentroCusto" REAL)"}},
                 .rowsChange = "UPDATE Linhas SET CodigoCentroCusto = 1.5 WHERE CodigoEmpresa = 1",
                 .error = "zrw: Value '1.5' of the column CodigoCentroCusto is not a whole number.\n",
                 .road = "S14 S14 S14 S8"},
        ReadCase{.name = "TextAmountFollowedByANull",
                 .schemaEdits = {{R"("AJUSTEREMUNERACAO" REAL)", R"("AJUSTEREMUNERACAO" TEXT)"}},
                 .rowsChange = "UPDATE Linhas SET AJUSTEREMUNERACAO = 'abc', AJUSTETERCOFERIAS = NULL",
                 .error = "zrw: Valor nulo na coluna AJUSTETERCOFERIAS.\n",
                 .road = "S14 S14 S14"},
        ReadCase{.name = "TextAmountFollowedByANumber",
                 .schemaEdits = {{R"("AJUSTEREMUNERACAO" REAL)", R"("AJUSTEREMUNERACAO" TEXT)"}},
                 .rowsChange = "UPDATE Linhas SET AJUSTEREMUNERACAO = 'abc'",
                 .error = "zrw: Value 'abc' is not numeric.\n",
                 .road = "S14 S14 S14"},
        ReadCase{.name = "DateAmountFollowedByANull",
                 .schemaEdits = {{R"("AJUSTEREMUNERACAO" REAL)", R"("AJUSTEREMUNERACAO" DATE)"}},
                 .rowsChange = "UPDATE Linhas SET AJUSTEREMUNERACAO = '2026-11-01', AJUSTETERCOFERIAS = NULL",
                 .error = "zrw: Valor nulo na coluna AJUSTETERCOFERIAS.\n",
                 .road = "S14 S14 S14"},
        ReadCase{.name = "LargeTextAmount",
                 .schemaEdits = {{R"("AJUSTEREMUNERACAO" REAL)", R"("AJUSTEREMUNERACAO" TEXT)"}},
                 .rowsChange =
                     "UPDATE Linhas SET AJUSTEREMUNERACAO = '12345678901234.0050', AJUSTETERCOFERIAS = 0, "
                     "AJUSTEINSS = 0 WHERE CodigoEmpresa = 1",
                 .status = 0,
                 .error = "",
                 .road = std::string(kToRow2) + " P2 S9 S10 S11 S13 D",
                 .shownAmounts = ShownByBothRows(kLargeAmount, kLargeAmount)}),
    CaseName);

}  // namespace
}  // namespace zrw::app::testing
