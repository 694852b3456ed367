// `zrw print` end to end, as a user runs it: the vacation provision report through the real module on a
// tiny database, as text and as PDF, with parameters, test switches and failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <utility>

#include "tests/app/app_test_support.h"

namespace zrw::app::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class ZrwPrintTest : public ZrwTest {
 protected:
  void SetUp() override { folder_.AddTinyDatabase(); }

  // Prints the demo report on the tiny database with `options`.
  ZrwRun Print(std::vector<std::string> options) {
    std::vector<std::string> arguments{"print", Example("provisao-ferias/report.toml").string(), "--db",
                                       "tiny.sqlite"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return Zrw(arguments);
  }

  // Prints `name`, written first: a definition of the module on the tiny database, `rest` after those lines.
  ZrwRun PrintDefinition(const std::string& name, const std::string& rest,
                         const std::string& language = "C") {
    WriteFile(folder_ / name, "module = \"velmaro\"\ndatabase = \"tiny.sqlite\"\n" + rest);
    return Zrw({"print", name}, language);
  }
};

std::size_t PageCount(const std::string& text) { return std::count(text.begin(), text.end(), '\f') + 1; }

// The report is the module's and the runtime's: the same bytes whatever the user's language.
TEST_F(ZrwPrintTest, TheDemoReportPrintsTheStoredPagesInEveryLanguage) {
  for (const char* language : {"C", "pt_BR.UTF-8", "en_US.UTF-8"}) {
    const ZrwRun run = Zrw({"print", Example("provisao-ferias/report.toml").string(), "--db", "tiny.sqlite"}, language);
    EXPECT_EQ(run.status, 0) << language;
    EXPECT_EQ(run.err, "") << language;
    EXPECT_EQ(run.out, ReadFile(TestData("tiny/expected.txt"))) << language;
  }
}

TEST_F(ZrwPrintTest, TextWrittenToAFileIsTheSameAsOnStandardOutput) {
  const ZrwRun run = Print({"-o", "report.txt"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadFile(folder_ / "report.txt"), ReadFile(TestData("tiny/expected.txt")));
  EXPECT_THAT(folder_.FileNames(), ElementsAre("report.txt", "tiny.sqlite"));
}

TEST_F(ZrwPrintTest, APdfIsACompletePdfDocument) {
  const ZrwRun run = Print({"--format", "pdf", "-o", "report.pdf"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string pdf = ReadFile(folder_ / "report.pdf");
  EXPECT_TRUE(pdf.starts_with("%PDF-1."));
  EXPECT_THAT(pdf.substr(pdf.size() - 8), HasSubstr("%%EOF"));
  EXPECT_THAT(folder_.FileNames(), ElementsAre("report.pdf", "tiny.sqlite"));
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Without --format the output file's extension, in any letter case, tells what to write.
TEST_F(ZrwPrintTest, TheOutputFilesExtensionChoosesItsFormat) {
  const struct {
    const char* file;
    std::string start;
  } cases[] = {
      {"report.pdf", "%PDF-1."},
      {"report.XLSX", std::string("PK\x03\x04", 4)},
      {"report.Txt", ReadFile(TestData("tiny/expected.txt"))},
      {"report.html", "<!DOCTYPE html>\n<html lang=\"pt-BR\">\n"},
      {"report.CSV", "CodigoEmpresa,CodigoEstab,ClassifOrgan,"},
  };
  for (const auto& [file, start] : cases) {
    const ZrwRun run = Print({"-o", file, "-q"});
    EXPECT_EQ(run.status, 0) << file << ": " << run.err;
    EXPECT_TRUE(ReadFile(folder_ / file).starts_with(start)) << file;
  }
}

// `html` with the markup taken out and the character references read back.
std::string HtmlText(std::string html) {
  std::string text;
  for (std::size_t at = 0; at < html.size();) {
    if (html[at] == '<') {
      at = html.find('>', at) + 1;
      continue;
    }
    text += html[at++];
  }
  for (const auto& [reference, character] : std::initializer_list<std::pair<std::string, std::string>>{
           {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}}) {
    for (std::size_t at = 0; (at = text.find(reference, at)) != std::string::npos; at += character.size())
      text.replace(at, reference.size(), character);
  }
  return text;
}

// The text of each page element of `html`.
std::vector<std::string> HtmlPages(const std::string& html) {
  std::vector<std::string> pages;
  for (std::size_t at = 0; (at = html.find("<section class=\"page\"", at)) != std::string::npos;) {
    const std::size_t end = html.find("</section>", at);
    pages.push_back(HtmlText(html.substr(at, end - at)));
    at = end;
  }
  return pages;
}

// The HTML holds the text's pages, one element each, and links its outline to them; it needs nothing
// from outside itself.
TEST_F(ZrwPrintTest, TheHtmlPageHoldsTheTextsPagesAndTheOutlineAndNothingFromOutside) {
  const ZrwRun run = Print({"--format", "html", "-o", "report.html"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string html = ReadFile(folder_ / "report.html");
  std::vector<std::string> expected;
  std::stringstream text(ReadFile(TestData("tiny/expected.txt")));
  for (std::string page; std::getline(text, page, '\f');) expected.push_back(page);
  EXPECT_EQ(HtmlPages(html), expected);
  EXPECT_THAT(html, HasSubstr("<nav aria-label=\"Provisão de Férias em Dias com Rateio\">\n<ul>\n<li><a href=\"#page-1\">"));
  EXPECT_THAT(html, HasSubstr("<section class=\"page\" id=\"page-1\"><pre>"));
  for (const char* external : {"src=", "<link", "<script", "url(", "href=\"h", "@import"})
    EXPECT_THAT(html, Not(HasSubstr(external))) << external;
  EXPECT_THAT(html, HasSubstr("@media print"));
  EXPECT_TRUE(html.ends_with("</main>\n</body>\n</html>\n"));
}

// What the data holds is shown, never taken for markup.
TEST_F(ZrwPrintTest, TheHtmlEscapesTheReportsTexts) {
  std::string definition = ReadFile(Example("provisao-ferias/report.toml"));
  const std::string title = "title = \"Provisão de Férias em Dias com Rateio\"";
  definition.replace(definition.find(title), title.size(), R"(title = "Férias <b>&amp; \"Co\"</b>")");
  WriteFile(folder_ / "report.toml", definition);
  const ZrwRun run = Zrw({"print", "report.toml", "--db", "tiny.sqlite", "-o", "report.html"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string html = ReadFile(folder_ / "report.html");
  EXPECT_THAT(html, HasSubstr("<title>Férias &lt;b&gt;&amp;amp; &quot;Co&quot;&lt;/b&gt;</title>"));
  EXPECT_THAT(html, HasSubstr("<pre>Férias &lt;b&gt;&amp;amp; &quot;Co&quot;&lt;/b&gt;   "));
  EXPECT_THAT(html, Not(HasSubstr("<b>")));
}

// The detail lines, a row each, led by their groups' codes; amounts with '.', dates in ISO 8601.
TEST_F(ZrwPrintTest, TheCsvHoldsTheDetailLinesInTypedColumns) {
  const ZrwRun run = Print({"-o", "report.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(ReadFile(folder_ / "report.csv"));
  ASSERT_GE(lines.size(), 2U);
  EXPECT_EQ(lines[0], "CodigoEmpresa,CodigoEstab,ClassifOrgan,CodigoLocalCtb,CodigoOutEmpEmp,CodigoCentroCusto,"
                      "CodigoFuncContr,NomeFunc,DATAINICIAL,VALORSAL,T1,T2,T3\r");
  for (const std::string& line : lines) EXPECT_TRUE(line.ends_with('\r')) << line;
  EXPECT_THAT(lines[1], ::testing::MatchesRegex("([0-9.]+,){6}[0-9]+,[^,]+,[0-9]{4}-[0-9]{2}-[0-9]{2},"
                                                "(-?[0-9]+[.][0-9]{2},){3}-?[0-9]+[.][0-9]{2}\r"));
}

// RFC 4180's quotes for a comma, a quote or a line break; an apostrophe before what a spreadsheet
// would run as a formula.
TEST_F(ZrwPrintTest, TheCsvQuotesItsFieldsAndGuardsAgainstFormulas) {
  RunSql(folder_ / "tiny.sqlite",
         "UPDATE ProvisaoFerias SET NomeFunc = '=HYPERLINK(\"x\"), Ana' WHERE CodigoFuncContr = "
         "(SELECT min(CodigoFuncContr) FROM ProvisaoFerias);");
  const ZrwRun run = Print({"-o", "report.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(ReadFile(folder_ / "report.csv"), HasSubstr(",\"'=HYPERLINK(\"\"x\"\"), Ana\","));
}

TEST_F(ZrwPrintTest, ThePdfHasEveryPageOfTheTextOnA4Landscape) {
  ASSERT_EQ(Print({"--format", "pdf", "-o", "report.pdf"}).status, 0);
  const std::string info = PdfInfo(folder_ / "report.pdf");
  if (info.empty()) GTEST_SKIP() << "pdfinfo is not installed";
  const std::size_t pages = PageCount(ReadFile(TestData("tiny/expected.txt")));
  EXPECT_THAT(info, ::testing::ContainsRegex("Pages: +" + std::to_string(pages) + "\n"));
  EXPECT_THAT(info, HasSubstr("841.89 x 595.28 pts (A4)"));
  EXPECT_THAT(info, ::testing::ContainsRegex("Title: +Provisão de Férias em Dias com Rateio\n"));
}

// page.orientation turns the sheet of the PDF's pages and of the HTML page's print; landscape by default.
TEST_F(ZrwPrintTest, ThePageOrientationTurnsThePdfAndTheHtmlPrintSheets) {
  const struct {
    const char* page;
    const char* pdfSize;
    const char* htmlSheet;
  } cases[] = {
      {"", "841.89 x 595.28 pts (A4)", "@page { size: A4 landscape; margin: 10mm; }"},
      {"orientation = \"landscape\"\n", "841.89 x 595.28 pts (A4)", "@page { size: A4 landscape; margin: 10mm; }"},
      {"orientation = \"portrait\"\n", "595.28 x 841.89 pts (A4)", "@page { size: A4 portrait; margin: 10mm; }"},
  };
  for (const auto& [page, pdfSize, htmlSheet] : cases) {
    WriteFile(folder_ / "sheet.toml",
              "module = \"velmaro\"\ndatabase = \"tiny.sqlite\"\nquery = \"select * from ProvisaoFerias\"\n"
              "[parameters]\npCompet = \"11/2026\"\n[page]\n" +
                  std::string(page) + "[sections]\n8 = \"{row.NomeFunc}\"\n");
    for (const char* file : {"sheet.pdf", "sheet.html"}) {
      const ZrwRun run = Zrw({"print", "sheet.toml", "-q", "-o", file});
      ASSERT_EQ(run.status, 0) << page << file << ": " << run.err;
    }
    EXPECT_THAT(ReadFile(folder_ / "sheet.html"), HasSubstr(htmlSheet)) << page;
    const std::string info = PdfInfo(folder_ / "sheet.pdf");
    if (!info.empty()) {
      EXPECT_THAT(info, HasSubstr(pdfSize)) << page;
    }
  }
}

// One bookmark per company, and under it one per establishment and its transfer notice, each opening
// the page it starts on; the grand total after them; and the viewer opens the document showing them.
TEST_F(ZrwPrintTest, ThePdfOutlineHasTheCompaniesAndTheirEstablishments) {
  ASSERT_EQ(Print({"--format", "pdf", "-o", "report.pdf"}).status, 0);
  const std::string outline = PdfTool("qpdf", folder_ / "report.pdf", "--json --json-key=outlines");
  if (outline.empty()) GTEST_SKIP() << "qpdf is not installed";
  std::vector<std::string> entries;  // "title page", each level indented by two blanks
  const auto visit = [&](const auto& self, const nlohmann::json& list, const std::string& indent) -> void {
    for (const auto& entry : list) {
      entries.push_back(indent + entry["title"].get<std::string>() + " " +
                        std::to_string(entry["destpageposfrom1"].get<int>()));
      self(self, entry["kids"], indent + "  ");
    }
  };
  visit(visit, nlohmann::json::parse(outline)["outlines"], "");
  EXPECT_THAT(entries, ElementsAre("Alfa Indústria Ltda 1", "  Filial 1 Matriz 1", "  Filial 2 Filial Campinas 1",
                                   "  Funcionários transferidos 2", "Beta Comércio S.A. 3", "  Filial 1 Matriz 3",
                                   "  Funcionários transferidos 3", "Total Geral de Todas as Empresas 3"));
  EXPECT_THAT(PdfTool("qpdf", folder_ / "report.pdf", "--json --json-key=qpdf"),
              HasSubstr("\"/PageMode\": \"/UseOutlines\""));
  EXPECT_THAT(PdfInfo(folder_ / "report.pdf"), ::testing::ContainsRegex("Subject: +Provisão de férias da competência 11/2026\n"));
}

// Under pQuebra 2 an accounting location is a group within its establishment: on the demo database, whose
// locations recur in several establishments, each group's bookmark (and footer) tells them apart.
TEST_F(ZrwPrintTest, AccountingLocationsOfTwoEstablishmentsHaveBookmarksOfTheirOwn) {
  folder_.AddDemoDatabase("demo.sqlite");
  ASSERT_EQ(Zrw({"print", Example("provisao-ferias/report.toml").string(), "--db", "demo.sqlite", "--param",
                 "pQuebra=2", "--format", "pdf", "-o", "report.pdf"})
                .status,
            0);
  const std::string outline = PdfTool("qpdf", folder_ / "report.pdf", "--json --json-key=outlines");
  if (outline.empty()) GTEST_SKIP() << "qpdf is not installed";
  nlohmann::json companies = nlohmann::json::parse(outline)["outlines"];
  ASSERT_EQ(companies.size(), 3U) << outline;
  EXPECT_EQ(companies.back()["title"], "Total Geral de Todas as Empresas");
  companies.erase(companies.size() - 1);
  for (const auto& company : companies) {
    std::vector<std::string> titles;
    for (const auto& location : company["kids"]) titles.push_back(location["title"].get<std::string>());
    std::vector<std::string> distinct = titles;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_GT(titles.size(), 2U) << company["title"];
    EXPECT_EQ(distinct.size(), titles.size()) << company["title"];
  }
}

// Under pQuebra 2 the example's variant of the group header names the establishment the accounting
// location lies in, which the module's header text does not; under pQuebra 1 the headers stay as the
// module writes them.
TEST_F(ZrwPrintTest, AVariantLaysOutTheGroupHeaderUnderItsOption) {
  folder_.AddDemoDatabase("demo.sqlite");
  for (const auto& [breaks, header] :
       {std::pair{"pQuebra=2", "Local Contábil: 10 Industrial — Filial 1 Matriz\n"},
        std::pair{"pQuebra=1", "Filial: 1 Matriz\n"}}) {
    const ZrwRun run = Zrw({"print", Example("provisao-ferias/report.toml").string(), "--db", "demo.sqlite", "--param",
                            breaks});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr(header)) << breaks;
    EXPECT_EQ(run.out.find(breaks == std::string("pQuebra=1") ? " — Filial" : "\nLocal Contábil: 10 Industrial\n"),
              std::string::npos)
        << breaks;
  }
}

// Every character is drawn, in its order: a reader takes the same words from the PDF as from the text.
TEST_F(ZrwPrintTest, ThePdfReadsAsTheText) {
  ASSERT_EQ(Print({"--format", "pdf", "-o", "report.pdf"}).status, 0);
  const std::string text = PdfTool("pdftotext", folder_ / "report.pdf", "-layout");
  if (text.empty()) GTEST_SKIP() << "pdftotext is not installed";
  EXPECT_EQ(Words(text), Words(ReadFile(TestData("tiny/expected.txt"))));
}

// The second company's name is no longer on file: the module fails when that company starts.
void ForgetTheSecondCompany(const ScratchFolder& folder) {
  RunSql(folder / "tiny.sqlite", "DELETE FROM Empresa WHERE CodigoEmpresa = 2;");
}

TEST_F(ZrwPrintTest, AFailedRunLeavesTheOutputFileAsItWasAndNoTemporaryFile) {
  ForgetTheSecondCompany(folder_);
  for (const char* format : {"text", "pdf"}) {
    WriteFile(folder_ / "report.out", "the last good report");
    const ZrwRun run = Print({"--format", format, "-o", "report.out"});
    EXPECT_EQ(run.status, 1) << format;
    EXPECT_EQ(run.err, "zrw: Company 2 is not registered.\n");
    EXPECT_EQ(ReadFile(folder_ / "report.out"), "the last good report");
    EXPECT_THAT(folder_.FileNames(), ElementsAre("report.out", "tiny.sqlite"));
  }
}

TEST_F(ZrwPrintTest, AFailedRunWritesNoNewOutputFile) {
  ForgetTheSecondCompany(folder_);
  const ZrwRun run = Print({"-o", "report.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(folder_.FileNames(), ElementsAre("tiny.sqlite"));
}

TEST_F(ZrwPrintTest, ParametersOverrideTheDefinitionAndBindInTheQuery) {
  const ZrwRun sumsOnly = Print({"--param", "pTipo=0"});
  EXPECT_EQ(sumsOnly.status, 0);
  EXPECT_THAT(sumsOnly.out, Not(HasSubstr("Ana Souza")));
  EXPECT_THAT(sumsOnly.out, HasSubstr("Total da Empresa Alfa Indústria Ltda"));

  // October holds one row of its own, whose amounts are all 9.
  const ZrwRun october = Print({"--param", "pCompet=10/2026"});
  EXPECT_EQ(october.status, 0);
  EXPECT_THAT(october.out, HasSubstr("Competência: 10/2026"));
  EXPECT_THAT(october.out,
              ::testing::ContainsRegex("10  Ana Souza +01/03/2026 +3.000,00 +45,00 +45,00 +45,00\n"));
  EXPECT_THAT(october.out, Not(HasSubstr("Bruno Lima")));
}

// The month is given as 1/2020 and reaches the query, the band and the no-rows text as 01/2020; the
// band's company and the grand total read as in a month with rows.
TEST_F(ZrwPrintTest, AMonthWithoutRowsIsSaidOnStandardErrorAndInTheReport) {
  const ZrwRun run = Print({"--param", "pCompet=1/2020"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "zrw: no row matched the report's query with pCompet=01/2020.\n");
  const std::vector<std::string> lines = Lines(run.out);
  // The band without the column headings, which head detail lines only.
  ASSERT_GE(lines.size(), 4U);
  EXPECT_THAT(lines[0], ::testing::EndsWith("Página    1 de    1"));
  EXPECT_THAT(lines[1], ::testing::MatchesRegex(
                            "Empresa: nenhuma empresa com movimento na competência +Competência: 01/2020"));
  EXPECT_THAT(lines, ::testing::Contains("Nenhum registro encontrado para a competência 01/2020."));
  EXPECT_THAT(lines, Not(::testing::Contains(HasSubstr("Código"))));
  EXPECT_THAT(lines, ::testing::Contains("  Total Geral de Todas as Empresas"));
  EXPECT_THAT(lines, ::testing::Contains(::testing::MatchesRegex(" +Ajustes( +0,00){6}")));
  EXPECT_THAT(lines, ::testing::Contains(::testing::MatchesRegex(
                         " +Soma dos salários das linhas +0,00 +Funcionários +0")));
}

// A stand-in fills only a parameter the module left empty, and only when there are no rows; a total
// that no reconciliation calls an amount stays a whole zero.
TEST_F(ZrwPrintTest, NoRowsParametersStandInForWhatTheRowsWouldHaveSet) {
  const std::string layout = R"toml(no_rows_parameters = { pNomeEmpresa = "ninguém" }
[parameters]
pCompet = "11/2026"
[page]
header = "Empresa: {pNomeEmpresa}"
report_footer = "Total {total.13.C1}"
[format]
amount = "TR(11,2);AR;ED;FSM,JD;MP(99.999.999.99Z,ZZ)"
[sections]
13 = "{C1}"
)toml";
  const ZrwRun empty = PrintDefinition(
      "empty.toml", "query = \"select * from ProvisaoFerias where Compet = '1999-01-01'\"\n" + layout);
  EXPECT_EQ(empty.status, 0) << empty.err;
  EXPECT_EQ(empty.out, "Empresa: ninguém\nTotal 0\n");
  const ZrwRun full = PrintDefinition("full.toml", "query = \"select * from ProvisaoFerias\"\n" + layout);
  EXPECT_EQ(full.status, 0) << full.err;
  EXPECT_THAT(full.out, Not(HasSubstr("ninguém")));
}

// Without placeholders and without no_rows: the note names no parameter and the report is its band.
TEST_F(ZrwPrintTest, AQueryWithoutParametersThatMatchesNothingIsSaidToo) {
  const std::string nothing = R"(query = "select * from ProvisaoFerias where Compet = '1999-01-01'"
[page]
header = "band"
)";
  const ZrwRun run = PrintDefinition("nothing.toml", nothing);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "zrw: the report's query returned no row.\n");
  EXPECT_EQ(run.out, "band\n");
  const ZrwRun portuguese = PrintDefinition("nothing.toml", nothing, "pt_BR.UTF-8");
  EXPECT_EQ(portuguese.err, "zrw: a consulta do relatório não retornou nenhuma linha.\n");
  EXPECT_EQ(portuguese.out, "band\n");
}

TEST_F(ZrwPrintTest, SectionsAnsweredFalseAreNotPrinted) {
  const ZrwRun run = Print({"--section-false", "14=always", "--section-false", "8=1"});
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(run.out, Not(HasSubstr("Filial: ")));
  EXPECT_THAT(run.out, Not(HasSubstr("01/03/2025")));  // the first detail line, Ana's older period
  EXPECT_THAT(run.out, HasSubstr("01/03/2026"));
  EXPECT_THAT(run.out, HasSubstr("Total da Empresa Beta Comércio S.A."));
}

TEST_F(ZrwPrintTest, StopAtEndsTheRunAtThatRowAndWritesNoPartOfTheReport) {
  const ZrwRun run = Print({"--stop-at", "2", "--trace", "trace.jsonl"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(run.err, HasSubstr("zrw: The run was stopped at row 2 of "));
  const std::string trace = ReadFile(folder_ / "trace.jsonl");
  EXPECT_THAT(trace, HasSubstr(R"("position": 2)"));  // the module stopped at row 2
  EXPECT_THAT(trace, Not(HasSubstr(R"("position": 3)")));
  EXPECT_THAT(trace, Not(HasSubstr(R"("section": 13)")));  // without its footers
}

// A definition without an amount format shows amounts as the runtime writes numbers.
TEST_F(ZrwPrintTest, AmountColumnsAppearInTheDefinitionsFormat) {
  const std::string definition =
      R"(query = "select * from ProvisaoFerias where Compet = '2026-11-01' and NomeFunc = 'Bruno Lima'"
[parameters]
pTipo = "1"
pCompet = "11/2026"
[sections]
8 = "{row.NomeFunc} {row.VALORSAL}"
)";
  for (const auto& [format, line] :
       {std::pair{"", "Bruno Lima 4500\n"},
        std::pair{"[format]\namount = \"TR(11,2);AR;ED;FSM,JD;MP(99.999.999.99Z,ZZ)\"\n", "Bruno Lima 4.500,00\n"}}) {
    const ZrwRun run = PrintDefinition("amounts.toml", definition + format);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, ::testing::EndsWith(line)) << format;
  }
}

TEST_F(ZrwPrintTest, PagesEndAtTheirLineCountAndHeadersMoveWithTheirLines) {
  const ZrwRun run =
      PrintDefinition("small.toml", R"(query = "select * from ProvisaoFerias where Compet = '2026-11-01'"
[parameters]
pTipo = "1"
pCompet = "11/2026"
[page]
lines = 4
header = "{pNomeEmpresa} {page.number}/{page.count}"
keep_with_next = [14]
[sections]
8 = "  {row.NomeFunc} {row.SEQ}"
9 = "  total 9"
13 = "  total 13"
14 = "{pCabecalho}"
)");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Alfa Indústria Ltda 1/6\n"
            "Filial: 1 Matriz\n"
            "Organograma: 01.01 Administração\n"
            "Outra Empresa: 0 Própria  / Centro de Custo: 100 Diretoria\n"
            "  Ana Souza 2\n"
            "\fAlfa Indústria Ltda 2/6\n"
            "  Ana Souza 1\n"
            "  Bruno Lima 1\n"
            "  total 9\n"
            "\fAlfa Indústria Ltda 3/6\n"  // the new establishment's first header moved with the others
            "Filial: 2 Filial Campinas\n"
            "Organograma: 01.02 Produção\n"
            "Outra Empresa: 101 Serviços Alfa Ltda  / Centro de Custo: 200 Fábrica\n"
            "  Carla Dias 1\n"
            "\fAlfa Indústria Ltda 4/6\n"
            "  total 9\n"
            "  total 13\n"
            "\fBeta Comércio S.A. 5/6\n"  // the company's page ends
            "Filial: 1 Matriz\n"
            "Organograma: 01.01 Vendas\n"
            "Outra Empresa: 0 Própria  / Centro de Custo: 300 Comercial\n"
            "  Davi Rocha 1\n"
            "\fBeta Comércio S.A. 6/6\n"
            "  total 9\n"
            "  total 13\n");
}

}  // namespace
}  // namespace zrw::app::testing
