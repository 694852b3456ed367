// The XLSX workbook through the built zrw, read back as a spreadsheet reads it: what a sheet cannot
// hold (rows past its last, texts past a cell's length) goes on or is cut and said, numbers keep every
// digit, and bytes of no UTF-8 become U+FFFD, on the vacation provision module and the tiny database.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/app_test_support.h"
#include "tests/app/workbook_reader.h"

namespace zrw::app::testing {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::string_view kDefinition = R"(title = "Provisão"
module = "velmaro"
database = "db.sqlite"
query = "select * from ProvisaoFerias"
[sections]
8 = "{row.CodigoFuncContr:>4} {row.NomeFunc:<30} {row.SEQ:>20} {T1:>10}"
12 = "Local {C1}"
13 = "Total {C1}"
15 = "{pTransfFunc}"
[parameters]
pCompet = "11/2026"
pTipo = "1"
[page]
left_out = [9, 10, 11, 14]
[xlsx.labels]
"row.CodigoFuncContr" = "Código"
"row.NomeFunc" = "Nome"
"row.SEQ" = "Sequência"
[xlsx.sheets]
)";

constexpr std::size_t kCode = 0, kName = 1, kSequence = 2;  // the detail sheet's columns

struct WorkbookRun {
  ZrwRun run;
  std::vector<WorkbookSheet> sheets;
};

constexpr std::string_view kDetailSheet = "8 = \"Funcionários\"\n";

// The tiny database changed by `sql`, and the definition with the sheets `sheets`.
class XlsxOutput {
 public:
  explicit XlsxOutput(const std::string& sql = "", std::string_view sheets = kDetailSheet) {
    BuildDatabase(TestData("tiny/db.sql"), folder_ / "db.sqlite");
    RunSql(folder_ / "db.sqlite", sql);
    WriteFile(folder_ / "report.toml", std::string(kDefinition) + std::string(sheets));
  }

  // Prints the workbook with `environment` set for zrw alone.
  WorkbookRun Print(std::vector<std::pair<std::string, std::string>> environment = {}) const {
    const ZrwRunHooks hooks{.beforeExec =
                                [environment] {
                                  for (const auto& [name, value] : environment)
                                    setenv(name.c_str(), value.c_str(), 1);
                                },
                            .whileRunning = {}};
    WorkbookRun printed{
        folder_.Zrw({"print", "report.toml", "-q", "--format", "xlsx", "-o", "report.xlsx"}, "C", hooks), {}};
    if (printed.run.status == 0) printed.sheets = ReadWorkbook(folder_ / "report.xlsx");
    return printed;
  }

  const ZrwFolder& Folder() const { return folder_; }

 private:
  ZrwFolder folder_;
};

const WorkbookSheet& SheetNamed(const std::vector<WorkbookSheet>& sheets, const std::string& name) {
  for (const WorkbookSheet& sheet : sheets) {
    if (sheet.name == name) return sheet;
  }
  throw std::runtime_error("no sheet " + name);
}

// The values of a column below its heading.
std::vector<std::string> Below(const WorkbookSheet& sheet, std::size_t column) {
  std::vector<std::string> values = sheet.Column(column);
  values.erase(values.begin());
  return values;
}

struct Continuation {
  const char* name;
  std::string sheets;                      // the definition's [xlsx.sheets]
  std::string detailSheet;                 // the sheet of section 8
  std::vector<std::string> continuations;  // its continuation sheets, in order
};

class ContinuationSheets : public ::testing::TestWithParam<Continuation> {};

// Three rows a sheet: the headings and two detail lines; the tiny database has five.
TEST_P(ContinuationSheets, HoldTheRowsASheetCannotUnderTheSameHeadings) {
  const XlsxOutput output("", GetParam().sheets);
  const WorkbookRun whole = output.Print();
  ASSERT_EQ(whole.run.status, 0) << whole.run.err;
  const WorkbookSheet& single = SheetNamed(whole.sheets, GetParam().detailSheet);

  const WorkbookRun split = output.Print({{"ZRW_TEST_SHEET_ROWS", "3"}});

  ASSERT_EQ(split.run.status, 0) << split.run.err;
  std::vector<std::string> parts{GetParam().detailSheet};
  parts.insert(parts.end(), GetParam().continuations.begin(), GetParam().continuations.end());
  std::vector<std::string> codes;
  for (const std::string& name : parts) {
    const WorkbookSheet& part = SheetNamed(split.sheets, name);
    EXPECT_EQ(part.rows.front().size(), single.rows.front().size()) << name;
    EXPECT_EQ(part.Column(kName).front(), "Nome") << name;
    EXPECT_LE(part.rows.size(), 3u) << name;
    EXPECT_EQ(part.autoFilter, "A1:D" + std::to_string(part.rows.size())) << name;
    for (const std::string& code : Below(part, kCode)) codes.push_back(code);
  }
  EXPECT_THAT(codes, ElementsAreArray(Below(single, kCode)));
  std::string named;
  for (const std::string& name : GetParam().continuations)
    named += (named.empty() ? "'" : ", '") + name + "'";
  EXPECT_THAT(Lines(split.run.err),
              ::testing::Contains("zrw: the sheet '" + GetParam().detailSheet +
                                  "' has more rows than a sheet holds (2 below its headings); "
                                  "the rest go on in " +
                                  named + "."));
  EXPECT_THAT(whole.run.err, Not(HasSubstr("more rows")));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContinuationSheets,
    ::testing::Values(Continuation{"Numbered",
                                   std::string(kDetailSheet),
                                   "Funcionários",
                                   {"Funcionários (2)", "Funcionários (3)"}},
                      // A sheet name has at most 31 characters: the name gives way to the number.
                      Continuation{"LongNameCut",
                                   "8 = \"Funcionários de todas as filia\"\n",
                                   "Funcionários de todas as filia",
                                   {"Funcionários de todas as fi (2)", "Funcionários de todas as fi (3)"}},
                      // A number another sheet has is passed over.
                      Continuation{"NameTakenByAnotherSheet",
                                   std::string(kDetailSheet) + "13 = \"funcionários (2)\"\n",
                                   "Funcionários",
                                   {"Funcionários (3)", "Funcionários (4)"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct WholeNumber {
  const char* name;
  const char* sequence;  // every row's SEQ
  bool isText;
};

class WholeNumbers : public ::testing::TestWithParam<WholeNumber> {};

// A double holds every whole number up to 2^53; past it a number would lose its last digits.
TEST_P(WholeNumbers, KeepEveryDigit) {
  const WorkbookRun printed =
      XlsxOutput(std::string("UPDATE ProvisaoFerias SET SEQ = ") + GetParam().sequence + ";").Print();

  ASSERT_EQ(printed.run.status, 0) << printed.run.err;
  const WorkbookSheet& detail = SheetNamed(printed.sheets, "Funcionários");
  ASSERT_GT(detail.rows.size(), 1u);
  for (std::size_t row = 1; row < detail.rows.size(); ++row) {
    EXPECT_EQ(detail.rows[row][kSequence].value, GetParam().sequence);
    EXPECT_EQ(detail.rows[row][kSequence].isText, GetParam().isText);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, WholeNumbers,
                         ::testing::Values(WholeNumber{"Small", "7", false},
                                           WholeNumber{"TwoToThe53", "9007199254740992", false},
                                           WholeNumber{"PastTwoToThe53", "9007199254740993", true},
                                           WholeNumber{"NegativePastTwoToThe53", "-9007199254740993", true},
                                           WholeNumber{"Largest", "9223372036854775807", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct NoUtf8 {
  const char* name;
  const char* bytes;  // Davi's name, as hexadecimal
  std::string shown;
};

class BytesOfNoUtf8 : public ::testing::TestWithParam<NoUtf8> {};

TEST_P(BytesOfNoUtf8, AreOneReplacementCharacterEach) {
  const WorkbookRun printed = XlsxOutput(std::string("UPDATE ProvisaoFerias SET NomeFunc = CAST(X'") +
                                         GetParam().bytes + "' AS TEXT) WHERE CodigoFuncContr = 5;")
                                  .Print();

  ASSERT_EQ(printed.run.status, 0) << printed.run.err;
  EXPECT_THAT(Below(SheetNamed(printed.sheets, "Funcionários"), kName),
              ::testing::Contains(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(Table, BytesOfNoUtf8,
                         ::testing::Values(NoUtf8{"Latin1", "4A6FFF6F", "Jo\uFFFDo"},
                                           NoUtf8{"CutAtTheEnd", "416E61C3", "Ana\uFFFD"},
                                           NoUtf8{"LoneContinuation", "8061", "\uFFFDa"},
                                           NoUtf8{"Overlong", "C0AF", "\uFFFD\uFFFD"},
                                           NoUtf8{"Surrogate", "EDA080", "\uFFFD\uFFFD\uFFFD"},
                                           NoUtf8{"PastTheLastCodePoint", "F4908080",
                                                  "\uFFFD\uFFFD\uFFFD\uFFFD"},
                                           NoUtf8{"CutBeforeAnother", "E282E282AC", "\uFFFD\uFFFD\u20AC"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LongText {
  const char* name;
  const char* character;
  std::size_t count;  // Davi's name: the character so many times
  std::string shown;  // as the cell has it
};

class LongTexts : public ::testing::TestWithParam<LongText> {};

// A cell holds 32,767 characters, counted as a spreadsheet counts them (one past U+FFFF is two).
TEST_P(LongTexts, AreCutToACellEndingInAMarkAndSaid) {
  const WorkbookRun printed = XlsxOutput("UPDATE ProvisaoFerias SET NomeFunc = replace(hex(zeroblob(" +
                                         std::to_string(GetParam().count) + ")), '00', '" +
                                         GetParam().character + "') WHERE CodigoFuncContr = 5;")
                                  .Print();

  ASSERT_EQ(printed.run.status, 0) << printed.run.err;
  EXPECT_THAT(Below(SheetNamed(printed.sheets, "Funcionários"), kName),
              ::testing::Contains(GetParam().shown));
  const std::string warning =
      "zrw: on the sheet 'Funcionários', texts of the column 'Nome' longer than a cell holds (32,767 "
      "characters) are "
      "cut to fit, ending in '…' (texts cut: 1).";
  const bool cut = GetParam().shown.ends_with("…");
  EXPECT_EQ(printed.run.err, cut ? warning + "\n" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, LongTexts,
    ::testing::Values(LongText{"AtTheLimit", "a", 32767, Repeated("a", 32767)},
                      LongText{"PastTheLimit", "a", 40000, Repeated("a", 32766) + "…"},
                      LongText{"TwoBytesACharacter", "é", 33000, Repeated("é", 32766) + "…"},
                      LongText{"TwoUnitsACharacter", "😀", 20000, Repeated("😀", 16383) + "…"}),
    [](const auto& info) { return std::string(info.param.name); });

// Standard output as the output file: the workbook is made whole, then written there.
TEST(XlsxOutputs, AWorkbookGoesIntoAPipe) {
  const XlsxOutput output;
  const ZrwRun run =
      output.Folder().Zrw({"print", "report.toml", "-q", "--format", "xlsx", "-o", "/dev/stdout"});

  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  WriteFile(output.Folder() / "piped.xlsx", run.out);
  EXPECT_THAT(SheetNames(ReadWorkbook(output.Folder() / "piped.xlsx")),
              ElementsAreArray({"Report", "Funcionários"}));
}

// The accounting locations' footer prints only under pQuebra 2.
TEST(XlsxOutputs, ASheetNoPrintFillsIsLeftOut) {
  const XlsxOutput output("", std::string(kDetailSheet) + "12 = \"Local Contábil\"\n13 = \"Empresa\"\n");
  const WorkbookRun printed = output.Print();

  ASSERT_EQ(printed.run.status, 0) << printed.run.err;
  EXPECT_THAT(SheetNames(printed.sheets), ElementsAreArray({"Report", "Funcionários", "Empresa"}));
}

// A long name widens its column past what its template's width (30) would give; a short code's column
// is as wide as its heading needs.
TEST(XlsxOutputs, AColumnIsAsWideAsItsWidestValue) {
  const std::string name = "Bartolomeu Lourenço de Gusmão Albuquerque";
  const XlsxOutput output("update ProvisaoFerias set NomeFunc = '" + name + "' where CodigoFuncContr = 20;");
  const WorkbookRun printed = output.Print();

  ASSERT_EQ(printed.run.status, 0) << printed.run.err;
  const WorkbookSheet& detail = SheetNamed(printed.sheets, "Funcionários");
  ASSERT_GT(detail.widths.size(), kSequence);
  const double longest = 41;  // the name's characters
  EXPECT_GE(detail.widths[kName], longest);
  EXPECT_LE(detail.widths[kName], longest * 1.2);
  EXPECT_GE(detail.widths[kCode], 8);
  EXPECT_LE(detail.widths[kCode], 12);
}

// The notice's employee lines as code and name (a name holding the separator keeps it); its sentence
// and its blank line are no rows.
TEST(XlsxOutputs, ASplitFieldIsAColumnPerPart) {
  const XlsxOutput output("update Funcionario set NomeFunc = 'Bruno - Lima' where CodigoFuncContr = 20;",
                          std::string(kDetailSheet) +
                              "15 = \"Transferidos\"\n[xlsx.split.15]\nfield = \"pTransfFunc\"\n"
                              "separator = \" - \"\nlabels = [\"Código\", \"Funcionário\"]\n");
  const WorkbookRun printed = output.Print();

  ASSERT_EQ(printed.run.status, 0) << printed.run.err;
  const WorkbookSheet& transfers = SheetNamed(printed.sheets, "Transferidos");
  EXPECT_THAT(transfers.Column(0), ElementsAreArray({"Código", "20", "5"}));
  EXPECT_THAT(transfers.Column(1), ElementsAreArray({"Funcionário", "Bruno - Lima", "Davi Rocha"}));
  EXPECT_FALSE(transfers.rows.at(1).at(0).isText);
}

struct WorkbookWords {
  const char* name;
  const char* language;  // the definition's key, or nothing
  const char* locale;    // the user's
  const char* summary;   // the first sheet's name
  const char* heading;   // its first heading
};

class WorkbookLanguages : public ::testing::TestWithParam<WorkbookWords> {};

// The definition's language holds whatever the user's; without one, the user's.
TEST_P(WorkbookLanguages, GiveTheWorkbooksOwnWords) {
  const XlsxOutput output;
  WriteFile(output.Folder() / "report.toml",
            std::string(GetParam().language) + "\n" + std::string(kDefinition) + std::string(kDetailSheet));
  const ZrwRun run = output.Folder().Zrw({"print", "report.toml", "-q", "-o", "report.xlsx"}, GetParam().locale);

  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<WorkbookSheet> sheets = ReadWorkbook(output.Folder() / "report.xlsx");
  EXPECT_EQ(sheets.front().name, GetParam().summary);
  EXPECT_EQ(sheets.front().rows.at(1).at(0).value, GetParam().heading);  // the title, then the headings
}

INSTANTIATE_TEST_SUITE_P(
    Table, WorkbookLanguages,
    ::testing::Values(WorkbookWords{"UsersWithoutALanguage", "", "pt_BR.UTF-8", "Relatório", "Parâmetro"},
                      WorkbookWords{"EnglishUsersWithoutALanguage", "", "C", "Report", "Parameter"},
                      WorkbookWords{"PortugueseForAnEnglishUser", "language = \"pt-BR\"", "C", "Relatório", "Parâmetro"},
                      WorkbookWords{"EnglishForAPortugueseUser", "language = \"en-GB\"", "pt_BR.UTF-8", "Report",
                                    "Parameter"},
                      // No catalog (nor, here, a locale) of the language: English, whatever the user's.
                      WorkbookWords{"EnglishForALanguageWithoutACatalog", "language = \"sv\"", "pt_BR.UTF-8",
                                    "Report", "Parameter"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zrw::app::testing
