// Reading report definitions: what a good one holds, and the file, line and reason of every fault.
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/definition/report_definition.h"
#include "app/output/output_formats.h"
#include "app/output/pdf_format.h"
#include "tests/app/app_test_support.h"

namespace zrw::app::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Each parameter's name and default ("-" for none).
std::vector<std::pair<std::string, std::string>> Defaults(const ReportDefinition& definition) {
  // The pairs keep the order of definition.parameters, so a test that compares them also checks
  // the order in which the loader lists parameters. A default that is itself "-" would look the
  // same as no default.
  std::vector<std::pair<std::string, std::string>> defaults;
  for (const ParameterDeclaration& parameter : definition.parameters)
    defaults.emplace_back(parameter.name, parameter.defaultValue.value_or("-"));
  return defaults;
}

// Each test gets its own scratch folder with one definition file in it. Texts go through the real
// file loader rather than a parser of strings, because the messages under test begin with the
// file's path.
class ReportDefinitionTest : public ::testing::Test {
 protected:
  // Every call writes the same path again, so one test can load several texts in turn and each
  // load sees the latest one.
  ReportDefinition Load(std::string_view text) {
    WriteFile(file_, text);
    return LoadReportDefinition(file_, FormatTables());
  }

  // The message of the DefinitionError that loading `text` raises.
  std::string Fault(std::string_view text) {
    // Only a DefinitionError is turned into text. An exception of another type leaves this method
    // and fails the test, so a loader that raises the wrong type can't pass as a fault with odd
    // wording.
    try {
      Load(text);
    } catch (const DefinitionError& error) {
      return error.what();
    }
    // Returned when the load succeeds, so a test that expects a fault fails with a readable
    // difference, and a test that expects none can compare against it.
    return "(no error)";
  }

  // Must stay declared before file_: members are initialised in the order of their declaration,
  // and file_ is built from this folder.
  ScratchFolder folder_;
  std::filesystem::path file_ = folder_ / "report.toml";
};

TEST_F(ReportDefinitionTest, ReadsEveryPartOfADefinition) {
  const ReportDefinition definition = Load(R"(title = "Provisão"
module = "velmaro"
database = "dados/demo.sqlite"
query = "select * from Linhas where Compet = :pCompet"

[parameters]
pQuebra = "2"
pCompet = "11/2026"
pQuebraPagina = 3

[page]
lines = 12
header = "{report.title} {page.number}/{page.count}"
keep_with_next = [14]

[sections]
8 = "{row.NomeFunc:<30} {T1:>15}"
13 = """
Total {pNomeEmpresa}
{T1:>15} {T2:>15}"""

[pdf]
bold = [13]
shaded = [14, 8]

[format]
amount = "TR(11,2);ED"
)");
  EXPECT_EQ(definition.title, "Provisão");
  EXPECT_EQ(definition.module, "velmaro");
  // The text gives a relative path, and the loader resolves it against the folder that holds the
  // definition, not the working folder of the process.
  EXPECT_EQ(definition.database, folder_ / "dados/demo.sqlite");
  EXPECT_EQ(definition.query, "select * from Linhas where Compet = :pCompet");
  // The parameters come back sorted by name, though the text declares pQuebra before pCompet. The
  // bare number 3 of pQuebraPagina becomes the text "3", since defaults are held as text.
  EXPECT_THAT(Defaults(definition),
              ElementsAre(Pair("pCompet", "11/2026"), Pair("pQuebra", "2"), Pair("pQuebraPagina", "3")));
  EXPECT_EQ(definition.pageLines, 12);
  EXPECT_EQ(definition.pageHeader.Lines().size(), 1U);
  EXPECT_EQ(definition.pageHeaderLine, 13);
  // An assertion that stops the test, because the at() calls below would throw if a section were
  // missing.
  ASSERT_EQ(definition.sections.size(), 2U);
  EXPECT_EQ(definition.sections.at(8).Lines().size(), 1U);
  // TOML drops a line break that directly follows the opening three quotes, so section 13 has two
  // lines and no empty one before them.
  EXPECT_EQ(definition.sections.at(13).Lines().size(), 2U);
  // The line kept for a section is that of its key. Section 13 gives 18, where the key stands,
  // although its first line of text is on 19.
  EXPECT_THAT(definition.sectionLines, ElementsAre(Pair(8, 17), Pair(13, 18)));
  EXPECT_THAT(PdfSettingsOf(definition).boldSections, ElementsAre(13));
  // Written as [14, 8] and read back in ascending order. Section 14 has no template in this
  // definition, and naming it here or in keep_with_next is still accepted.
  EXPECT_THAT(PdfSettingsOf(definition).shadedSections, ElementsAre(8, 14));
  EXPECT_THAT(definition.keepWithNextSections, ElementsAre(14));
  EXPECT_EQ(definition.amountFormat, "TR(11,2);ED");
}

TEST_F(ReportDefinitionTest, GivesDefaultsForWhatItLeavesOut) {
  // Module and query are the two keys a definition can't do without; everything checked below
  // comes from the loader's own defaults.
  const ReportDefinition definition = Load("module = \"velmaro\"\nquery = \"select 1\"\n");
  EXPECT_EQ(definition.pageLines, 60);
  EXPECT_TRUE(definition.database.empty());
  EXPECT_TRUE(definition.sections.empty());
  EXPECT_TRUE(definition.keepWithNextSections.empty());
  EXPECT_EQ(definition.amountFormat, "");
  // Compares the number of lines with that of the parsed default header, not the text, so a
  // default reworded within the same number of lines leaves this test passing.
  EXPECT_EQ(definition.pageHeader.Lines().size(), Template::Parse(kDefaultPageHeader).Lines().size());
}

// One faulty definition and the message it must raise. The member 'what' also ends the test's
// name, so it must be unique within the list and hold nothing but letters, digits and underscores,
// as GoogleTest requires.
struct FaultCase {
  const char* what;
  const char* text;
  const char* reason;  // the message after "<file>:"
};

// GoogleTest finds this by the type of its argument. Without it, a failing case would be shown as
// the raw bytes of three pointers.
void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.what; }

// Adds WithParamInterface instead of deriving from TestWithParam, because the fixture already
// descends from ::testing::Test and a second such base would make the class ambiguous.
class DefinitionFaults : public ReportDefinitionTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(DefinitionFaults, NameTheFileLineAndReason) {
  // The whole message is compared. No blank is added after the colon, so a reason begins with its
  // line number, as in "2: ...", or with a blank when the fault has no line, as for the report
  // footer's sheet.
  EXPECT_EQ(Fault(GetParam().text), file_.string() + ":" + GetParam().reason);
}

// The smallest definition that loads, used as the counterpart to the texts that lack one of its
// two keys.
constexpr const char* kGood = "module = \"velmaro\"\nquery = \"select 1\"\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, DefinitionFaults,
    ::testing::Values(
        FaultCase{"TitleNotText", "module = \"velmaro\"\ntitle = 3\nquery = \"q\"\n",
                  "2: 'title' must be a text."},
        FaultCase{"UnknownKey", "module = \"velmaro\"\nquery = \"q\"\ntitel = \"x\"\n",
                  "3: unknown key 'titel'."},
        FaultCase{"UnknownPageKey", "module = \"velmaro\"\nquery = \"q\"\n[page]\nlenght = 3\n",
                  "4: unknown key 'page.lenght'."},
        FaultCase{"PageLinesZero", "module = \"velmaro\"\nquery = \"q\"\n[page]\nlines = 0\n",
                  "4: 'page.lines' must be a whole number from 1 to 10000."},
        FaultCase{"SectionNotANumber", "module = \"velmaro\"\nquery = \"q\"\n[sections]\nheader = \"x\"\n",
                  "4: section 'header' must be a number from 1 to 999."},
        FaultCase{"SectionTemplateUnclosed", "module = \"velmaro\"\nquery = \"q\"\n[sections]\n8 = \"{T1\"\n",
                  "4: template 'sections.8': unclosed '{' at column 1."},
        FaultCase{"SectionTemplateBadWidth",
                  "module = \"velmaro\"\nquery = \"q\"\n[sections]\n\n8 = \"x {row.NomeFunc:>abc}\"\n",
                  "5: template 'sections.8': invalid alignment ':>abc' (expected <W, >W or ^W, or <W.P to cut to P characters) at column 3."},
        FaultCase{"HeaderTemplateUnknownField",
                  "module = \"velmaro\"\nquery = \"q\"\n[page]\nheader = \"{page.total}\"\n",
                  "4: template 'page.header': unknown field 'page.total' at column 1."},
        FaultCase{"ParameterNotText", "module = \"velmaro\"\nquery = \"q\"\n[parameters]\npQuebra = [1]\n",
                  "4: parameter 'pQuebra' must be a text or a whole number."},
        FaultCase{"VariantOfAnUndeclaredParameter",
                  "module = \"velmaro\"\nquery = \"q\"\n[sections]\n14 = \"a\"\n[[variant]]\n"
                  "when = { pQuebr = \"2\" }\nsections = { 14 = \"b\" }\n",
                  "5: the variant applies when 'pQuebr' is '2', but no parameter 'pQuebr' is declared."},
        FaultCase{"VariantOfASectionTheDefinitionLacks",
                  "module = \"velmaro\"\nquery = \"q\"\n[parameters]\npQuebra = \"1\"\n[[variant]]\n"
                  "when = { pQuebra = \"2\" }\nsections = { 14 = \"b\" }\n",
                  "7: the variant lays out section 14, which 'sections' lacks."},
        FaultCase{"VariantWithoutSections",
                  "module = \"velmaro\"\nquery = \"q\"\n[parameters]\npQuebra = \"1\"\n[[variant]]\n"
                  "when = { pQuebra = \"2\" }\n",
                  "5: a 'variant' entry must give 'when' and 'sections'."},
        FaultCase{"VariantWhenNotATable",
                  "module = \"velmaro\"\nquery = \"q\"\n[[variant]]\nwhen = \"pQuebra\"\n",
                  "4: 'variant.when' must be a table of parameter = value."},
        FaultCase{"BoldNotSections", "module = \"velmaro\"\nquery = \"q\"\n[pdf]\nbold = [\"x\"]\n",
                  "4: 'pdf.bold' must name a section number from 1 to 999, report_header or report_footer."},
        FaultCase{"KeepWithNextNotSections", "module = \"velmaro\"\nquery = \"q\"\n[page]\nkeep_with_next = 14\n",
                  "4: 'page.keep_with_next' must be a list of section numbers."},
        FaultCase{"AmountFormatUnknown", "module = \"velmaro\"\nquery = \"q\"\n[format]\namount = \"XX(1)\"\n",
                  "4: 'format.amount' is no amount format: Invalid format: 'XX(1)'."},
        FaultCase{"AmountFormatNotText", "module = \"velmaro\"\nquery = \"q\"\n[format]\namount = 2\n",
                  "4: 'format.amount' must be a text."},
        FaultCase{"UnknownFormatKey", "module = \"velmaro\"\nquery = \"q\"\n[format]\ndate = \"x\"\n",
                  "4: unknown key 'format.date'."},
        FaultCase{"LanguageNotATag", "module = \"velmaro\"\nlanguage = \"pt_BR\"\nquery = \"q\"\n",
                  "2: 'language' must be a language tag such as \"pt-BR\", not 'pt_BR'."},
        FaultCase{"OrientationNeitherLandscapeNorPortrait",
                  "module = \"velmaro\"\nquery = \"q\"\n[page]\norientation = \"sideways\"\n",
                  "4: 'page.orientation' must be \"landscape\" or \"portrait\", not 'sideways'."},
        FaultCase{"UnknownCsvKey", "module = \"velmaro\"\nquery = \"q\"\n[csv]\nsheet = 1\n",
                  "4: unknown key 'csv.sheet'."},
        FaultCase{"CsvSectionNotLaidOut",
                  "module = \"velmaro\"\nquery = \"q\"\n[sections]\n8 = \"x\"\n[csv]\nsection = 9\n",
                  "6: 'csv.section' is 9, which no template of [sections] lays out."},
        FaultCase{"SheetNamedTwice", "module = \"velmaro\"\nquery = \"q\"\n[xlsx.sheets]\n9 = \"Filial\"\n11 = \"FILIAL\"\n",
                  "5: 'xlsx.sheets.11': the sheet 'FILIAL' is already the sheet of section 9; sheet names must "
                  "differ in more than letter case."},
        FaultCase{"SplitLacksLabels",
                  "module = \"velmaro\"\nquery = \"q\"\n[xlsx.split.15]\nfield = \"pTransfFunc\"\nseparator = \"-\"\n",
                  "3: 'xlsx.split.15' lacks the key 'labels'."},
        FaultCase{"SplitIntoOneColumn",
                  "module = \"velmaro\"\nquery = \"q\"\n[xlsx.split.15]\nfield = \"f\"\nseparator = \"-\"\nlabels = [\"a\"]\n",
                  "6: 'xlsx.split.15.labels' must be a list of at least two column headings."},
        FaultCase{"SplitAtNothing",
                  "module = \"velmaro\"\nquery = \"q\"\n[xlsx.split.15]\nseparator = \"\"\n",
                  "4: 'xlsx.split.15.separator' must not be empty."},
        FaultCase{"SplitByAPattern",
                  "module = \"velmaro\"\nquery = \"q\"\n[xlsx.split.15]\npattern = \"(.*)\"\n",
                  "4: unknown key 'xlsx.split.15.pattern'."},
        FaultCase{"SplitOfAFieldTheSheetLacks",
                  "module = \"velmaro\"\nquery = \"q\"\n[sections]\n15 = \"{pTransfFunc}\"\n[xlsx.split.15]\n"
                  "field = \"pTransf\"\nseparator = \"-\"\nlabels = [\"a\", \"b\"]\n",
                  "5: 'xlsx.split.15.field': the sheet of section 15 shows no field 'pTransf'."},
        FaultCase{"VariantSplitOfAFieldItsSheetLacks",
                  "module = \"velmaro\"\nquery = \"q\"\n[parameters]\npQuebra = \"1\"\n[sections]\n"
                  "15 = \"{pTransfFunc}\"\n[[variant]]\nwhen = { pQuebra = \"2\" }\nsections = { 15 = \"{pTransf}\" }\n"
                  "[xlsx.split.15]\nfield = \"pTransfFunc\"\nseparator = \"-\"\nlabels = [\"a\", \"b\"]\n",
                  "10: 'xlsx.split.15.field': the sheet of section 15 shows no field 'pTransfFunc'."},
        FaultCase{"ReportFooterSheetWithoutAReportFooter",
                  "module = \"velmaro\"\nquery = \"q\"\n[xlsx.sheets]\nreport_footer = \"Total\"\n",
                  " 'xlsx.sheets.report_footer' names a sheet for the report footer, which the definition lacks "
                  "(page.report_footer)."}),
    [](const auto& info) { return std::string(info.param.what); });

// A condition's value that no run of its parameter can have: not of its type, or not in the normal form
// a run's value takes.
struct ConditionCase {
  const char* what;
  // May span several lines joined by \n but must not end with one, since Definition() adds the
  // last line break and ParameterLines() counts on that.
  const char* declaration;  // the table of parameter pX
  // Goes between TOML quotes as it stands, so it must hold no quote or backslash. The same text is
  // expected back in the message.
  const char* value;
  const char* reason;  // the message after "applies when 'pX' is 'VALUE', which no run can have: "
};

void PrintTo(const ConditionCase& condition, std::ostream* out) { *out << condition.what; }

// A reconciliation and a variant apply under the same conditions, so both refuse the same values.
class ConditionsNoRunCanHave : public ReportDefinitionTest, public ::testing::WithParamInterface<ConditionCase> {
 protected:
  std::string Definition(std::string_view entry) const {
    return std::string("module = \"velmaro\"\nquery = \"select 1 as C1\"\n[sections]\n13 = \"{row.C1}\"\n"
                       "[parameters.pX]\n") +
           GetParam().declaration + "\n" + std::string(entry);
  }

  std::string Expected(std::string_view subject) const {
    return file_.string() + ":" + std::to_string(ParameterLines() + 6) + ": " + std::string(subject) +
           " applies when 'pX' is '" + GetParam().value + "', which no run can have: " + GetParam().reason + ".";
  }

  std::string When() const { return std::string("when = { pX = \"") + GetParam().value + "\" }\n"; }

 private:
  int ParameterLines() const {
    const std::string_view declaration = GetParam().declaration;
    // One more than the number of line breaks, because the last line has none: "type = ..." gives
    // 1, and a choice with its 'values' line gives 2.
    return static_cast<int>(std::count(declaration.begin(), declaration.end(), '\n')) + 1;
  }
};

TEST_P(ConditionsNoRunCanHave, AreRefusedInAReconciliation) {
  // Here 'when' is the third line of the entry and in the variant it is the second, yet both
  // messages give the line of the entry's head.
  EXPECT_EQ(Fault(Definition("[[reconcile]]\nsection = 13\n" + When() +
                             "keys = [\"C1\"]\namounts = { C1 = \"sum(C1)\" }\n")),
            Expected("the reconciliation of section 13"));
}

TEST_P(ConditionsNoRunCanHave, AreRefusedInAVariant) {
  EXPECT_EQ(Fault(Definition("[[variant]]\n" + When() + "sections = { 13 = \"x{row.C1}\" }\n")),
            Expected("the variant"));
}

// The cases cover the two ways a value can fail. Either it is not of the type, as 31/02/2026,
// since February 2026 has 28 days; or it is readable but not written as a run writes it, as "+07"
// for 7 or "1/2026" for 01/2026, and the reason then quotes the normal form. A choice that differs
// in letter case alone gets a longer reason than one that isn't declared.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConditionsNoRunCanHave,
    ::testing::Values(
        ConditionCase{"IntegerNotANumber", "type = \"integer\"", "dois", "the value is not a whole number"},
        ConditionCase{"IntegerNotNormal", "type = \"integer\"", "+07", "a run's value is written '7'"},
        ConditionCase{"ChoiceNotDeclared", "type = \"choice\"\nvalues = [\"A\", \"B\"]", "C",
                      "the value is not one of A or B"},
        ConditionCase{"ChoiceInAnotherLetterCase", "type = \"choice\"\nvalues = [\"A\", \"B\"]", "a",
                      "the value is not one of A or B, whose letter case counts"},
        ConditionCase{"MonthNotAMonth", "type = \"month\"", "2026-11", "the value is not a month as mm/yyyy"},
        ConditionCase{"MonthNotNormal", "type = \"month\"", "1/2026", "a run's value is written '01/2026'"},
        ConditionCase{"DateNotADay", "type = \"date\"", "31/02/2026",
                      "the value is not a day the calendar has: 02/2026 has 28 days"},
        ConditionCase{"DateNotNormal", "type = \"date\"", "1/2/2026", "a run's value is written '01/02/2026'"}),
    [](const ::testing::TestParamInfo<ConditionCase>& info) { return info.param.what; });

TEST_F(ReportDefinitionTest, ASyntaxErrorNamesItsLine) {
  // toml++ words the reason itself; what counts is the place.
  EXPECT_THAT(Fault("module = \"velmaro\"\n\nquery = = 3\n"), ::testing::StartsWith(file_.string() + ":3: "));
}

TEST_F(ReportDefinitionTest, MissingRequiredKeysAreNamed) {
  // A key that is absent has no line to point to, so the message goes straight from the path to
  // the reason.
  EXPECT_EQ(Fault("query = \"q\"\n"),
            file_.string() + ": 'module' is missing or empty: the report definition must give it.");
  EXPECT_EQ(Fault("module = \"velmaro\"\n"),
            file_.string() + ": 'query' is missing or empty: the report definition must give it.");
  // Shows that the two faults above come from the missing key alone: with both keys present the
  // same kind of text loads.
  EXPECT_EQ(Fault(kGood), "(no error)");
}

TEST_F(ReportDefinitionTest, AMissingFileIsAFaultOfItsOwn) {
  try {
    // Calls the loader directly because Load() would first write the file that has to be absent.
    LoadReportDefinition(folder_ / "absent.toml", FormatTables());
    // Without this the test would pass when nothing is thrown, since its one expectation sits in
    // the handler.
    ADD_FAILURE() << "no error";
  } catch (const DefinitionError& error) {
    EXPECT_EQ(std::string(error.what()),
              (folder_ / "absent.toml").string() + ": cannot read the report definition: no such file.");
  }
}

}  // namespace
}  // namespace zrw::app::testing
