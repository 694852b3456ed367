// `zrw check` and `zrw print --check` end to end: the example report's declared reconciliations hold on
// the demo database under every hierarchy and page break, and a wrong declaration is caught by name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/app_test_support.h"

namespace zrw::app::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

class ZrwCheckTest : public ZrwTest {
 protected:
  void SetUp() override { folder_.AddDemoDatabase("demo.sqlite"); }

  ZrwRun Run(const std::string& command, const std::string& definition, std::vector<std::string> options) const {
    std::vector<std::string> arguments{command, definition, "--db", "demo.sqlite", "-q"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return Zrw(arguments);
  }

  // The example's definition with `from` replaced by `to` (once), written beside the demo database.
  std::string ChangedDefinition(const std::string& name, const std::string& from, const std::string& to) const {
    WriteFile(folder_ / name, Edited(ReadFile(Example("provisao-ferias/report.toml")), from, to));
    return (folder_ / name).string();
  }
};

const std::string kExample = Example("provisao-ferias/report.toml").string();

struct CheckedRun {
  const char* name;
  std::vector<std::string> parameters;
};

class ExampleReconciles : public ZrwCheckTest, public ::testing::WithParamInterface<CheckedRun> {};

TEST_P(ExampleReconciles, FiguresEqualTheDatabase) {
  std::vector<std::string> options;
  for (const std::string& parameter : GetParam().parameters) options.insert(options.end(), {"--param", parameter});
  const ZrwRun run = Run("check", kExample, options);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_THAT(run.out, MatchesRegex("[1-9][0-9,]* values in [1-9][0-9,]* prints checked: all equal.\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ExampleReconciles,
    ::testing::Values(CheckedRun{"Defaults", {}}, CheckedRun{"ByAccountingLocation", {"pQuebra=2"}},
                      CheckedRun{"NoPageBreak", {"pQuebraPagina=0"}},
                      CheckedRun{"PageByOrganisationalUnit", {"pQuebraPagina=3"}},
                      CheckedRun{"ByLocationPagePerLocation", {"pQuebra=2", "pQuebraPagina=5"}},
                      CheckedRun{"EmployeesByName", {"poStepFuncionario=1"}},
                      CheckedRun{"SumsOnly", {"pTipo=0", "pQuebra=2"}}),
    [](const ::testing::TestParamInfo<CheckedRun>& info) { return std::string(info.param.name); });

TEST_F(ZrwCheckTest, AWrongAggregateFailsNamingTheFieldAndItsGroup) {
  const std::string wrong = ChangedDefinition("wrong.toml", "C1 = \"sum(AJUSTEREMUNERACAO)\"", "C1 = \"sum(AJUSTEINSS)\"");
  const ZrwRun run = Run("check", wrong, {});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.out, HasSubstr(" differ; 0 prints have no group in the database; 0 groups of the database were not printed."));
  // The first declaration is the company footer's: its first print names the first company.
  EXPECT_THAT(run.out, MatchesRegex("(.|\n)*  section 13, CodigoEmpresa=1: C1 printed '[-0-9.,]+', the database "
                                    "gives '[-0-9.,]+'.\n(.|\n)*"));
  EXPECT_THAT(run.out, Not(HasSubstr(": C2 printed")));
  EXPECT_THAT(run.err, HasSubstr("zrw: The printed figures do not reconcile with the database."));
}

// The transfer notice renumbered in the definition only: the module's prints of section 15 land
// nowhere, which the run says once and a check refuses.
TEST_F(ZrwCheckTest, ASectionTheDefinitionDoesNotLayOutIsSaidAndFailsTheCheck) {
  const std::string renumbered = ChangedDefinition("renumbered.toml", "15 = \"{pTransfFunc}\"", "16 = \"{pTransfFunc}\"");
  const std::string said =
      "zrw: the module printed section 15, which the definition's [sections] does not lay out: nothing it "
      "printed there is in the report.\n";
  const ZrwRun print = Run("print", renumbered, {"-o", "report.txt"});
  EXPECT_EQ(print.status, 0) << print.err;
  EXPECT_EQ(print.err, said);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "report.txt"));

  const ZrwRun check = Run("check", renumbered, {});
  EXPECT_EQ(check.status, 1);
  EXPECT_THAT(check.out, HasSubstr("all equal."));
  EXPECT_EQ(check.err, said + "zrw: The module printed sections that the definition does not lay out.\n");

  const ZrwRun checked = Run("print", renumbered, {"--check", "-o", "checked.txt"});
  EXPECT_EQ(checked.status, 1);
  EXPECT_THAT(checked.err, HasSubstr(said));
  EXPECT_THAT(checked.err,
              HasSubstr("zrw: The module printed sections that the definition does not lay out: no report was written.\n"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "checked.txt"));
}

TEST_F(ZrwCheckTest, KeysThatSplitNoGroupShowOnBothSides) {
  // Company footers keyed by the establishment too: each company's print finds the group of its last
  // establishment only, and the other establishments' groups are never printed.
  const std::string split =
      ChangedDefinition("split.toml", "section = 13\nwhen = { pQuebra = \"1\" }\nkeys = [\"CodigoEmpresa\"]",
                        "section = 13\nwhen = { pQuebra = \"1\" }\nkeys = [\"CodigoEmpresa\", \"CodigoEstab\"]");
  const ZrwRun run = Run("check", split, {});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.out, MatchesRegex("(.|\n)*  section 13, CodigoEmpresa=1, CodigoEstab=[0-9]+: in the database, but "
                                    "never printed.\n(.|\n)*"));
  // The unprinted groups come in the order of their keys, and each print's fields in the order declared.
  std::vector<std::pair<int, int>> unprinted;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    int company = 0;
    int establishment = 0;
    if (line.ends_with(": in the database, but never printed.") &&
        std::sscanf(line.c_str(), "  section 13, CodigoEmpresa=%d, CodigoEstab=%d:", &company, &establishment) == 2) {
      unprinted.emplace_back(company, establishment);
    }
  }
  EXPECT_GT(unprinted.size(), 2u);
  EXPECT_TRUE(std::is_sorted(unprinted.begin(), unprinted.end())) << run.out;
  ASSERT_NE(run.out.find(": C10 printed"), std::string::npos);
  EXPECT_LT(run.out.find(": C2 printed"), run.out.find(": C10 printed"));
  EXPECT_LT(run.out.find(": C15 printed"), run.out.find(": T1 printed"));
}

TEST_F(ZrwCheckTest, PrintCheckWritesTheReportOnlyWhenEveryFigureReconciles) {
  const ZrwRun good = Run("print", kExample, {"--check", "-o", "good.txt"});
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_THAT(good.err, HasSubstr("prints checked: all equal."));
  EXPECT_NE(ReadFile(folder_ / "good.txt"), "");

  const std::string wrong = ChangedDefinition("wrong-print.toml", "F1 = \"count(distinct CodigoFuncContr)\"",
                                              "F1 = \"count(*)\"");
  const ZrwRun bad = Run("print", wrong, {"--check", "-o", "bad.txt"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_THAT(bad.err, HasSubstr(": F1 printed '"));
  EXPECT_THAT(bad.err, HasSubstr("do not reconcile with the database: no report was written."));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "bad.txt"));
}

struct FaultCase {
  const char* name;
  const char* from;
  const char* to;
  int status;
  const char* message;
};

class ReconciliationFaults : public ZrwCheckTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ReconciliationFaults, AreRefusedAndNamed) {
  const FaultCase& fault = GetParam();
  const std::string definition = ChangedDefinition(std::string(fault.name) + ".toml", fault.from, fault.to);
  const ZrwRun run = Run("check", definition, {});
  EXPECT_EQ(run.status, fault.status);
  EXPECT_THAT(run.err, HasSubstr(fault.message));
  EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReconciliationFaults,
    ::testing::Values(
        FaultCase{"UndeclaredCondition", "when = { pQuebra = \"1\" }", "when = { pQuebr = \"1\" }", 2,
                  "applies when 'pQuebr' is '1', but no parameter 'pQuebr' is declared."},
        FaultCase{"KeyNotAColumnName", "keys = [\"CodigoEmpresa\"]", "keys = [\"CodigoEmpresa; drop\"]", 2,
                  "'reconcile.keys' must list column names (letters, digits and '_')."},
        FaultCase{"UnknownKey", "section = 13\n", "section = 13\ngroup = 1\n", 2,
                  "unknown key 'reconcile.group': give section, when, keys, amounts or counts."},
        FaultCase{"KeyTheQueryLacks", "keys = [\"CodigoEmpresa\"]", "keys = [\"CodigoEmpressa\"]", 1,
                  "groups by the column 'CodigoEmpressa', which the report's query does not return."},
        // What is proved is what the page shows: a figure the section cuts or does not print, or a
        // section the definition lacks, proves nothing.
        FaultCase{"ReconciledFieldNotPrinted", "C1 = \"sum(AJUSTEREMUNERACAO)\"",
                  "C1 = \"sum(AJUSTEREMUNERACAO)\"\npNada = \"sum(VALORSAL)\"", 2,
                  "the reconciliation of section 13 checks 'pNada', which the section does not print; show it in "
                  "sections.13 or leave it out of the reconciliation."},
        FaultCase{"ReconciledFieldNotPrintedInAVariant", "sections = { 14 = ",
                  "sections = { 13 = \"{pNomeEmpresa}\", 14 = ", 2,
                  "which the section does not print; show it in variant.sections.13 or leave it out of the "
                  "reconciliation."},
        FaultCase{"ReconciledFieldCut", "{F1:>8}", "{F1:>8.3}", 2,
                  "the reconciliation of section 9 checks 'F1', which the section prints cut to 3 characters; print "
                  "it whole or leave it out of the reconciliation."},
        FaultCase{"ReconciledSectionTheDefinitionLacks", "section = 13\nwhen", "section = 99\nwhen", 2,
                  "the reconciliation of section 99 checks a section the definition lacks."},
        FaultCase{"AggregateTheDatabaseRefuses", "C1 = \"sum(AJUSTEREMUNERACAO)\"", "C1 = \"sum(NoSuchColumn)\"", 1,
                  "The database refused the reconciliation of section 13"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// Past the amounts a number reads back exactly, a figure is compared as the text it prints: equal
// texts are never a difference, whatever the size of the number.
TEST_F(ZrwCheckTest, FiguresPastTheExactRangeAreEqualWhenTheirTextsAre) {
  RunSql(folder_ / "demo.sqlite", "UPDATE ProvisaoFerias SET AJUSTEREMUNERACAO = 1e19, VALORSAL = 1e19");
  const ZrwRun run = Run("check", kExample, {});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_THAT(run.out, MatchesRegex("[1-9][0-9,]* values in [1-9][0-9,]* prints checked: all equal.\n"));
}

// Another program committing changes to every amount while the figures are read: the report's rows
// and every aggregate read one state of the database, so what the page shows reconciles, under either
// journal.
class ChecksUnderCommits : public ZrwCheckTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ChecksUnderCommits, NeverShowAConcurrentCommitAsDifferingFigures) {
  RunSql(folder_ / "demo.sqlite", std::string("PRAGMA journal_mode = ") + GetParam());
  const CommittingLoop writer(SqliteCommit(
      folder_ / "demo.sqlite", "UPDATE ProvisaoFerias SET AJUSTEREMUNERACAO = AJUSTEREMUNERACAO + 1, VALORSAL = VALORSAL + 1"));
  for (int round = 0; round < 6; ++round) {
    const ZrwRun check = Run("check", kExample, {});
    EXPECT_EQ(check.status, 0) << check.out.substr(0, 300) << check.err;
    EXPECT_THAT(check.out.substr(0, 300), MatchesRegex("[1-9][0-9,]* values in [1-9][0-9,]* prints checked: all equal.\n"));
    const ZrwRun print = Run("print", kExample, {"--check", "--format", "none", "--param", "pQuebra=2"});
    EXPECT_EQ(print.status, 0) << print.err.substr(0, 300);
    EXPECT_THAT(print.err.substr(0, 300), MatchesRegex("[1-9][0-9,]* values in [1-9][0-9,]* prints checked: all equal.\n"));
  }
  EXPECT_GT(writer.Commits(), 8);
}

INSTANTIATE_TEST_SUITE_P(Journals, ChecksUnderCommits, ::testing::Values("delete", "wal"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_F(ZrwCheckTest, ADefinitionWithoutReconciliationsCannotBeChecked) {
  std::string text = ReadFile(Example("provisao-ferias/report.toml"));
  text.erase(text.find("\n# Reconciliations"));
  WriteFile(folder_ / "plain.toml", text);
  const ZrwRun run = Run("check", (folder_ / "plain.toml").string(), {});
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, HasSubstr("no reconciliation of the definition applies to these parameters"));
}

}  // namespace
}  // namespace zrw::app::testing
