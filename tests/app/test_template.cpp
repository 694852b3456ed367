// Layout templates: what parses, what does not and why, and how fields are aligned.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "app/layout/template.h"

namespace zrw::app::testing {
namespace {

// Answers fields from a table: parameters and columns by name, the title and the page as given.
class TableSource : public FieldSource {
 public:
  // Takes the table by value and moves it into the member, so the source owns its texts and
  // depends on nothing that the caller keeps.
  explicit TableSource(std::map<std::string, std::string> values) : values_(std::move(values)) {}

  // Columns are looked up under "row." plus their name, so a column and a parameter of the same
  // name stay apart in the one table. Kinds that have no case of their own are looked up by the
  // plain name.
  std::string Text(const TemplateField& field) const override {
    switch (field.kind) {
      case FieldSourceKind::ReportTitle:
        return "Título";
      case FieldSourceKind::PageNumber:
        return "3";
      case FieldSourceKind::PageCount:
        return "9";
      case FieldSourceKind::Column:
        return Find("row." + field.name);
      default:
        return Find(field.name);
    }
  }

 private:
  // A name that isn't in the table gives an empty text rather than an error; the case of a
  // parameter nobody set relies on this.
  std::string Find(const std::string& name) const {
    const auto found = values_.find(name);
    return found != values_.end() ? found->second : "";
  }
  std::map<std::string, std::string> values_;
};

// Some values differ in bytes, code points and columns. pDecomposto writes ã as a letter plus a
// combining tilde, pLargo has three characters of two columns each, and pTailandes takes 9 columns
// because the vowel mark over its last consonant takes none.
const TableSource kValues({{"T1", "6,60"},
                           {"pNomeEmpresa", "Companhia Um"},
                           {"row.NomeFunc", "João Lima"},
                           {"pLongo", "12345678901"},
                           {"pDecomposto", "Joa\u0303o"},
                           {"pLargo", "王小明"},
                           {"pTailandes", "สมชาย ใจดี"}});

// Parses afresh on each call, so a template that doesn't parse raises its TemplateError inside the
// test that uses it.
std::string Render(std::string_view text, std::size_t line = 0) {
  return Template::Parse(text).RenderLine(line, kValues);
}

struct RenderCase {
  const char* name;
  // Most texts put brackets around the field. A rendered line loses its trailing blanks, so
  // padding on the right could not be seen without a character after it.
  const char* text;
  const char* expected;
};

// Shows the template's text in the test output, which tells more about a failure than the case's
// name.
void PrintTo(const RenderCase& render, std::ostream* out) { *out << render.text; }

class TemplateRendering : public ::testing::TestWithParam<RenderCase> {};

TEST_P(TemplateRendering, AlignsFieldsInWidth) {
  EXPECT_EQ(Render(GetParam().text), GetParam().expected);
}

// Padding and cutting both count columns. Centred in 9, the four columns of "6,60" leave five
// blanks, two before and three after. With "<5.5" the three wide characters need six columns; two
// of them fill four, the third no longer fits and is dropped whole, and one blank pads to the
// width. A width alone never shortens a value: eleven digits in ">5" stay eleven.
INSTANTIATE_TEST_SUITE_P(
    Fields, TemplateRendering,
    ::testing::Values(RenderCase{"AsItIs", "[{T1}]", "[6,60]"},
                      RenderCase{"Right", "[{T1:>8}]", "[    6,60]"},
                      RenderCase{"Left", "[{T1:<8}]", "[6,60    ]"},
                      RenderCase{"CentredTheOddBlankAfter", "[{T1:^9}]", "[  6,60   ]"},
                      RenderCase{"CountedInCharacters", "[{row.NomeFunc:>11}]", "[  João Lima]"},
                      RenderCase{"NeverCut", "[{pLongo:>5}]", "[12345678901]"},
                      RenderCase{"CutToPrecision", "[{pLongo:<8.5}]", "[12345   ]"},
                      RenderCase{"CutRightAligned", "[{pLongo:>6.3}]", "[   123]"},
                      RenderCase{"CutCentred", "[{pLongo:^5.3}]", "[ 123 ]"},
                      RenderCase{"CutCountsCharactersNotBytes", "[{row.NomeFunc:<3.3}]", "[Joã]"},
                      RenderCase{"ShorterThanPrecisionStays", "[{T1:>6.10}]", "[  6,60]"},
                      RenderCase{"DecomposedIsComposed", "[{pDecomposto:>5}]", "[ Jo\u00e3o]"},
                      RenderCase{"WideCharactersTakeTwoColumns", "[{pLargo:<8}]", "[王小明  ]"},
                      RenderCase{"MarksTakeNoColumnOfTheirOwn", "[{pTailandes:>11}]", "[  สมชาย ใจดี]"},
                      RenderCase{"CutNeverSplitsAWideCharacter", "[{pLargo:<5.5}]", "[王小 ]"},
                      RenderCase{"CutKeepsTheMarksOfTheLastCharacter", "[{pTailandes:<8.8}]", "[สมชาย ใจ]"},
                      RenderCase{"AParameterNobodySet", "[{pNinguem}]", "[]"},
                      RenderCase{"TrailingBlanksGo", "{T1:<10}", "6,60"},
                      RenderCase{"EscapedBraces", "{{T1}} {T1}", "{T1} 6,60"},
                      RenderCase{"ReportAndPage", "{report.title} {page.number}/{page.count}", "Título 3/9"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Template, KeepsEachLineOfASectionAndCountsItsFields) {
  // The line break at the end closes the second line and doesn't open an empty third one.
  const Template layout = Template::Parse("Total {pNomeEmpresa}\n{T1:>6} {T1}\n");
  // Stops the test here if a line is missing, as RenderLine(1) below needs the second one to
  // exist.
  ASSERT_EQ(layout.Lines().size(), 2U);
  EXPECT_EQ(layout.RenderLine(0, kValues), "Total Companhia Um");
  EXPECT_EQ(layout.RenderLine(1, kValues), "  6,60 6,60");
  EXPECT_EQ(layout.FieldCount(), 3);
  std::vector<int> slots;
  // Slots are numbered through the whole template, not per line, and each occurrence has its own:
  // the two T1 fields of the second line get 1 and 2.
  layout.ForEachField([&](const TemplateField& field) { slots.push_back(field.slot); });
  EXPECT_THAT(slots, ::testing::ElementsAre(0, 1, 2));
}

TEST(Template, AnEmptyTemplateIsOneEmptyLine) {
  // An empty text still gives a line to render, so a section laid out as "" takes up one blank
  // line instead of none.
  const Template layout = Template::Parse("");
  ASSERT_EQ(layout.Lines().size(), 1U);
  EXPECT_EQ(layout.RenderLine(0, kValues), "");
}

TEST(Template, BindsRowColumnsThroughTheResolver) {
  Template layout = Template::Parse("{row.NomeFunc} {T1} {row.VALORSAL}");
  std::vector<std::string> asked;
  // The resolver is asked for the row's columns alone, in the order of the text. It answers with
  // the number of names asked so far plus 10, hence 11 for NomeFunc and 12 for VALORSAL.
  layout.BindColumns([&](std::string_view column) {
    // Keeps a copy as a string, since the view need not stay valid after the resolver returns.
    asked.emplace_back(column);
    return static_cast<int>(asked.size()) + 10;
  });
  EXPECT_THAT(asked, ::testing::ElementsAre("NomeFunc", "VALORSAL"));
  std::vector<int> columns;
  layout.ForEachField([&](const TemplateField& field) { columns.push_back(field.column); });
  // T1 is no column of the row, so binding leaves its column at -1.
  EXPECT_THAT(columns, ::testing::ElementsAre(11, -1, 12));
}

// The width is in columns of the display, not in bytes or characters.
struct WrapCase {
  const char* name;
  const char* line;
  std::size_t width;
  std::vector<std::string> lines;
};

void PrintTo(const WrapCase& wrap, std::ostream* out) { *out << wrap.line; }

class LineWrapping : public ::testing::TestWithParam<WrapCase> {};

TEST_P(LineWrapping, BreaksAtTheLastBlankThatFits) {
  EXPECT_EQ(WrappedLines(GetParam().line, GetParam().width), GetParam().lines);
}

// The blank at which a line breaks is dropped: "abc def ghi" in 8 gives "abc def" and "ghi".
// Continuation lines repeat the indentation, so "ghi" gets the two blanks of its first line. In 9
// columns "王小 明华" fits exactly, as 4 + 1 + 4. A character wider than the whole width still gets a
// line of its own, so wrapping moves forward even at width 1.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineWrapping,
    ::testing::Values(WrapCase{"ShortStays", "abc def", 10, {"abc def"}},
                      WrapCase{"ExactlyTheWidth", "abc def", 7, {"abc def"}},
                      WrapCase{"AtABlank", "abc def ghi", 8, {"abc def", "ghi"}},
                      WrapCase{"CountsCharacters", "ção ção ção", 7, {"ção ção", "ção"}},
                      WrapCase{"CountsColumns", "王小 明华 李", 9, {"王小 明华", "李"}},
                      WrapCase{"AWideCharacterWiderThanTheWidthStandsAlone", "王小", 1, {"王", "小"}},
                      WrapCase{"KeepsTheIndentation", "  abc def ghi", 9, {"  abc def", "  ghi"}},
                      WrapCase{"AWordLongerThanTheWidthIsCut", "abcdefghij", 4, {"abcd", "efgh", "ij"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ParseFault {
  const char* name;
  const char* text;
  const char* message;
};

void PrintTo(const ParseFault& fault, std::ostream* out) { *out << fault.text; }

class TemplateFaults : public ::testing::TestWithParam<ParseFault> {};

// Anything other than a TemplateError passes through the handler and fails the test, and a text
// that parses is reported by ADD_FAILURE.
TEST_P(TemplateFaults, NameTheirPlaceWhenParsed) {
  try {
    Template::Parse(GetParam().text);
    ADD_FAILURE() << "parsed: " << GetParam().text;
  } catch (const TemplateError& error) {
    // Compares the characters; a plain EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(error.what(), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Syntax, TemplateFaults,
    ::testing::Values(
        ParseFault{"Unclosed", "ab {T1", "unclosed '{' at column 4"},
        ParseFault{"OpenedInAField", "{T1{T2}", "unclosed '{' at column 1"},
        ParseFault{"CloseWithoutOpen", "a }", "'}' without '{' at column 3"},
        ParseFault{"EmptyName", "{}", "empty field name at column 1"},
        ParseFault{"EmptyNameAligned", "{:>5}", "empty field name at column 1"},
        ParseFault{"BlankInName", "{T 1}", "invalid field name 'T 1' at column 1"},
        ParseFault{"RowWithoutColumn", "{row.}", "unknown field 'row.' at column 1"},
        ParseFault{"UnknownPageField", "{page.total}", "unknown field 'page.total' at column 1"},
        ParseFault{"WidthWithoutSide", "{T1:5}",
                   "invalid alignment ':5' (expected <W, >W or ^W, or <W.P to cut to P characters) at column 1"},
        ParseFault{"SideWithoutWidth", "{T1:>}",
                   "invalid alignment ':>' (expected <W, >W or ^W, or <W.P to cut to P characters) at column 1"},
        ParseFault{"ZeroWidth", "{T1:>0}", "invalid alignment ':>0' (expected <W, >W or ^W, or <W.P to cut to P characters) at column 1"},
        ParseFault{"LetterAfterWidth", "{T1:>5x}",
                   "invalid alignment ':>5x' (expected <W, >W or ^W, or <W.P to cut to P characters) at column 1"},
        ParseFault{"ZeroPrecision", "{T1:<5.0}",
                   "invalid alignment ':<5.0' (expected <W, >W or ^W, or <W.P to cut to P characters) at column 1"},
        ParseFault{"PrecisionWithoutDigits", "{T1:<5.}",
                   "invalid alignment ':<5.' (expected <W, >W or ^W, or <W.P to cut to P characters) at column 1"},
        ParseFault{"OnTheSecondLine", "ok\n  {T1", "unclosed '{' at column 3 of line 2"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zrw::app::testing
