// The run's spine: set-up, options, input columns, the main loop's order and progress, stop and clean-up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "host/client_dataset.h"
#include "host/field.h"
#include "tests/support/case_name.h"
#include "tests/support/module_test_support.h"

namespace velmaro::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The calls that show the road of a run: everything but the parameter texts and the row searches.
std::vector<std::string> Road(const RecordingHost& host) {
  // Filtering is by call name and leaves the order of the remaining calls as it was, so the tests
  // can compare the whole sequence.
  return host.TraceWithout({"GetValues", "SetValues", "Locate"});
}

// This is a complete trace entry, call name and parentheses included, while kOrgUnitSort below
// holds the bare field list.
const char* const kSortByCode =
    "SetIndexFieldNames(COMPET;CODIGOEMPRESA;CODIGOESTAB;CLASSIFORGAN;CODIGOOUTEMPEMP;CODIGOCENTROCUSTO;"
    "CodigoFuncContr;DATAINICIAL)";

// A client dataset that notes which of its operations the run used.
class SpyDataSet : public TzClientDataSet {
 public:
  // Each override notes its name before calling the base class, so the list follows the order of
  // the calls and includes one that throws.
  void First() override {
    used.push_back("First");
    TzClientDataSet::First();
  }
  void Next() override {
    used.push_back("Next");
    TzClientDataSet::Next();
  }
  bool Eof() const override {
    used.push_back("Eof");
    return TzClientDataSet::Eof();
  }
  int RecordCount() const override {
    used.push_back("RecordCount");
    return TzClientDataSet::RecordCount();
  }
  TField& FieldByName(std::string_view name) override {
    used.push_back("FieldByName");
    return TzClientDataSet::FieldByName(name);
  }
  TField& Fields(int index) override {
    used.push_back("Fields");
    return TzClientDataSet::Fields(index);
  }

  // Mutable because Eof and RecordCount are const and still have to add their names.
  mutable std::vector<std::string> used;
};

TEST(RunSetUp, EmptyDatasetEndsTheRunAfterFirst) {
  auto rows = Rows::None().build<SpyDataSet>();
  // The reference is taken before the pointer is moved into the session. Moving a unique_ptr
  // leaves the object where it is, so spy stays valid as long as the session keeps the dataset.
  SpyDataSet& spy = *rows;
  ReportSession session(std::move(rows));
  // Operations used while the dataset and the session were being built are dropped, so that only
  // those of the run are compared.
  spy.used.clear();

  session.Run();

  EXPECT_THAT(session.Host().Trace(), IsEmpty());
  // No FieldByName appears: on an empty dataset the run ends before it resolves its columns, so
  // missing columns would go unnoticed there.
  EXPECT_THAT(spy.used, ElementsAre("First", "Eof"));
}

TEST(RunSetUp, OptionsAreReadOnceInOrderBeforeTheSort) {
  ReportSession session{Rows()};
  session.Run();

  const std::vector<std::string> trace = session.Host().Trace();
  // Fatal on purpose: begin() + 4 below is undefined when the trace has fewer than four entries.
  ASSERT_GE(trace.size(), 4u);
  EXPECT_THAT(std::vector<std::string>(trace.begin(), trace.begin() + 4),
              ElementsAre("GetValues(pQuebra)=\"\"", "GetValues(pQuebraPagina)=\"\"",
                          "GetValues(poStepFuncionario)=\"\"", kSortByCode));
  std::vector<std::string> optionReads;
  for (const HostCall& call : session.Host().Of("GetValues")) {
    // pTipo and pCompet are not options and may be read at other points of the run. What remains
    // must be the three options, each exactly once over the whole run.
    if (call.args != "pTipo" && call.args != "pCompet") optionReads.push_back(call.args);
  }
  EXPECT_THAT(optionReads, ElementsAre("pQuebra", "pQuebraPagina", "poStepFuncionario"));
}

struct OptionCase {
  const char* text;
  const char* sortFields;  // what the option's value makes of the sort
};
// gtest finds this overload by the argument's type and uses it to show the option's text when a
// case fails.
void PrintTo(const OptionCase& test, std::ostream* out) { *out << '"' << test.text << '"'; }

class PQuebraText : public ::testing::TestWithParam<OptionCase> {};

// The parsed value is not visible to the test, so it is told from the sort list that the run hands
// to the dataset.
TEST_P(PQuebraText, GivesItsValueOrTheDefault) {
  ReportSession session{Rows()};
  session.Param("pQuebra", GetParam().text);
  session.Run();
  EXPECT_THAT(session.Host().Trace({"SetIndexFieldNames"}),
              ElementsAre(std::string("SetIndexFieldNames(") + GetParam().sortFields + ")"));
}

constexpr const char* kOrgUnitSort =
    "COMPET;CODIGOEMPRESA;CODIGOESTAB;CLASSIFORGAN;CODIGOOUTEMPEMP;CODIGOCENTROCUSTO;CodigoFuncContr;"
    "DATAINICIAL";
// It differs from kOrgUnitSort only in the fourth field, CODIGOLOCALCTB in place of CLASSIFORGAN.
constexpr const char* kAccountingSort =
    "COMPET;CODIGOEMPRESA;CODIGOESTAB;CODIGOLOCALCTB;CODIGOOUTEMPEMP;CODIGOCENTROCUSTO;CodigoFuncContr;"
    "DATAINICIAL";

// Blanks or a tab around the number and a plus sign are accepted. Text that is not wholly a
// number, such as 2x, 2.0 or - 2, gives the default, which sorts like 1. So does 2147483648, one
// more than a 32-bit int can hold.
INSTANTIATE_TEST_SUITE_P(Texts, PQuebraText,
                         ::testing::Values(OptionCase{"2", kAccountingSort},
                                           OptionCase{" 2 ", kAccountingSort},
                                           OptionCase{"+2", kAccountingSort},
                                           OptionCase{"\t2", kAccountingSort}, OptionCase{"x", kOrgUnitSort},
                                           OptionCase{"", kOrgUnitSort},
                                           OptionCase{"2147483648", kOrgUnitSort},
                                           OptionCase{"2.0", kOrgUnitSort}, OptionCase{"2x", kOrgUnitSort},
                                           OptionCase{"- 2", kOrgUnitSort}, OptionCase{"1", kOrgUnitSort}),
                         [](const auto& info) { return zrw::tests::TextCaseName(info.param.text); });

TEST(RunSetUp, PQuebraOutOfRangeNamesTheValueEvenWhenNegativeOrLarge) {
  // These texts do parse, so the default does not step in and the value itself is refused. The
  // message shows the parsed number and not the text: " 0 " is reported as 0. The last two are the
  // limits of a 32-bit int, which still count as numbers.
  for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
           {"3", "Valor de pQuebra inválido: 3."},
           {"-1", "Valor de pQuebra inválido: -1."},
           {" 0 ", "Valor de pQuebra inválido: 0."},
           {"2147483647", "Valor de pQuebra inválido: 2147483647."},
           {"-2147483648", "Valor de pQuebra inválido: -2147483648."},
       }) {
    ReportSession session{Rows()};
    session.Param("pQuebra", text);
    EXPECT_EQ(ErrorOf(session), message) << text;
    // The value is refused before the page header, and the error leaves the run without a
    // DestruirSQL call.
    EXPECT_EQ(session.Host().Count("RepPrintSection"), 0) << text;
    EXPECT_EQ(session.Host().Count("DestruirSQL"), 0) << text;
  }
}

TEST(RunSetUp, PoStepFuncionarioOrdersByNameForAnyWholeNumberButZero) {
  // Signs and surrounding blanks are allowed, so " -5 " counts as a number other than zero. "00"
  // is zero, and 2147483648 does not fit an int and falls back to the default, which orders by
  // code.
  for (const auto& [text, byName] : std::vector<std::pair<std::string, bool>>{{"0", false},
                                                                              {"2", true},
                                                                              {"1", true},
                                                                              {" -5 ", true},
                                                                              {"x", false},
                                                                              {"", false},
                                                                              {"2147483648", false},
                                                                              {"00", false}}) {
    ReportSession session{Rows()};
    session.Param("poStepFuncionario", text);
    session.Run();
    // Only the seventh of the eight sort fields depends on this option. The first six keep the
    // groups together in either order.
    const std::string expected =
        std::string("SetIndexFieldNames(COMPET;CODIGOEMPRESA;CODIGOESTAB;CLASSIFORGAN;") +
        "CODIGOOUTEMPEMP;CODIGOCENTROCUSTO;" + (byName ? "NOMEFUNC" : "CodigoFuncContr") + ";DATAINICIAL)";
    EXPECT_THAT(session.Host().Trace({"SetIndexFieldNames"}), ElementsAre(expected)) << text;
  }
}

TEST(RunSetUp, PQuebraPaginaTextChoosesWhetherACompanyChangeEndsThePage) {
  // 4294967302 is 2^32 + 6. Cut to 32 bits it would be 6 and, like " 6 ", give no page end. The
  // expected 1 shows that a number too large is treated like empty or unreadable text instead.
  for (const auto& [text, pageEnds] : std::vector<std::pair<std::string, int>>{
           {"1", 1}, {"", 1}, {"x", 1}, {" 6 ", 0}, {"0", 0}, {"4294967302", 1}}) {
    // Two companies make exactly one company change, so the count is 1 or 0 and nothing else can
    // add to it.
    ReportSession session(Rows().company(1).next().company(2));
    session.Param("pQuebraPagina", text);
    session.Run();
    EXPECT_EQ(session.Host().Count("SetCSLIsPageEnd"), pageEnds) << text;
  }
}

TEST(RunSetUp, EveryMissingInputColumnIsNamedBeforeAnythingIsPrinted) {
  // Each column is left out in turn from an otherwise complete row. A new input column is covered
  // as soon as InputColumnNames lists it.
  for (const std::string& column : InputColumnNames()) {
    ReportSession session(Rows().without(column));
    EXPECT_EQ(ErrorOf(session), "Field '" + column + "' not found.") << column;
    // The error precedes the sort as well as the printing, so the dataset has not been given a new
    // order when the run fails.
    EXPECT_THAT(session.Host().Trace({"RepPrintSection", "SetIndexFieldNames", "DestruirSQL"}), IsEmpty())
        << column;
  }
}

TEST(RunSetUp, TheFirstMissingColumnInResolutionOrderIsNamed) {
  // SEQ is removed first, yet Compet is the one named: the order in which the run looks its
  // columns up decides, not the order of removal.
  ReportSession session(Rows().without("SEQ").without("Compet"));
  EXPECT_EQ(ErrorOf(session), "Field 'Compet' not found.");
}

TEST(RunSetUp, ColumnNamesMatchWithoutRegardToCase) {
  Rows rows;
  for (const std::string& column : InputColumnNames()) {
    std::string lower(column);
    // std::tolower is undefined for negative values other than EOF, and a plain char may be
    // negative, hence the cast to unsigned char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    rows.rename(column, lower);
  }
  ReportSession session(rows);
  session.Run();
  // One progress call for the one row shows that the run got through all its columns under their
  // lower-case names.
  EXPECT_THAT(session.Host().Trace({"CSLShowProgress"}), ElementsAre("CSLShowProgress(1,1)=false"));
}

TEST(MainLoop, ProgressCountsEveryRowAndTheLastCallPrecedesTheFinalFooters) {
  ReportSession session(Rows().contract(1).next().contract(2).next().contract(3));
  session.Run();

  EXPECT_THAT(
      session.Host().Trace({"CSLShowProgress"}),
      ElementsAre("CSLShowProgress(1,3)=false", "CSLShowProgress(2,3)=false", "CSLShowProgress(3,3)=false"));
  // Each row prints its detail section 8 before its progress call. The contract changes from row
  // to row without any footer between them, so footers 9, 10, 11 and 13 come once, after the last
  // progress call.
  EXPECT_THAT(session.Host().Trace({"CSLShowProgress", "RepPrintSection"}),
              ElementsAre("RepPrintSection(14,report)=true", "RepPrintSection(14,report)=true",
                          "RepPrintSection(14,report)=true", "RepPrintSection(8,report)=true",
                          "CSLShowProgress(1,3)=false", "RepPrintSection(8,report)=true",
                          "CSLShowProgress(2,3)=false", "RepPrintSection(8,report)=true",
                          "CSLShowProgress(3,3)=false", "RepPrintSection(9,report)=true",
                          "RepPrintSection(10,report)=true", "RepPrintSection(11,report)=true",
                          "RepPrintSection(13,report)=true"));
}

// The change of company closes the open groups from the innermost footer outwards, runs the notice
// query for the company just finished, ends the page and only then asks for the next company's
// name. The first query goes through ExecutarSQL and the next through RefreshSQL, which reuses it
// with new values, here company 2. After the last company there is no page end, and DestruirSQL
// comes once as the final call.
TEST(MainLoop, TwoCompaniesTakeTheRoadOfATypicalReport) {
  // Given out of order: the sort puts company 1 first.
  ReportSession session(Rows().company(2).contract(3).next().company(1).contract(57));
  session.Db().companyName(1, "Companhia Um Ltda").companyName(2, "Companhia Dois S.A.");
  session.Run();

  // The query's dates run from the first day of the month to the first day of the next, 2026-11-01
  // to 2026-12-01. The parameters are typed date in the first call and datetime in the refresh,
  // and both forms are part of what is compared.
  EXPECT_THAT(
      Road(session.Host()),
      ElementsAreArray(std::vector<std::string>{
          kSortByCode,
          "NomeEmpresa(1)=\"Companhia Um Ltda\"",
          "RepPrintSection(14,report)=true",
          "RepPrintSection(14,report)=true",
          "RepPrintSection(14,report)=true",
          "RepPrintSection(8,report)=true",
          "CSLShowProgress(1,2)=false",
          "RepPrintSection(9,report)=true",
          "RepPrintSection(10,report)=true",
          "RepPrintSection(11,report)=true",
          "RepPrintSection(13,report)=true",
          "ExecutarSQL(pCodigoEmpresa:integer=1,pDataIni:date=2026-11-01 00:00:00,pDataFin:date=2026-12-01 "
          "00:00:00)=0",
          "SetCSLIsPageEnd(true)",
          "NomeEmpresa(2)=\"Companhia Dois S.A.\"",
          "RepPrintSection(14,report)=true",
          "RepPrintSection(14,report)=true",
          "RepPrintSection(14,report)=true",
          "RepPrintSection(8,report)=true",
          "CSLShowProgress(2,2)=false",
          "RepPrintSection(9,report)=true",
          "RepPrintSection(10,report)=true",
          "RepPrintSection(11,report)=true",
          "RepPrintSection(13,report)=true",
          "RefreshSQL(pCodigoEmpresa:integer=2,pDataIni:datetime=2026-11-01 "
          "00:00:00,pDataFin:datetime=2026-12-01 "
          "00:00:00)=0",
          "DestruirSQL(result)",
      }));
}

TEST(MainLoop, AStopOnTheFirstProgressCallLeavesTheGroupsOpen) {
  ReportSession session(Rows().contract(1).next().contract(2).next().company(2));
  // The host answers true to the first progress call, which asks the run to stop.
  session.Host().StopAt(1);
  session.Run();

  // No footer follows the stop, so the notice query that goes with a company's end was never
  // opened. DestruirSQL is still called, with an empty reference, where a full run passes a
  // result.
  EXPECT_THAT(
      Road(session.Host()),
      ElementsAre(kSortByCode, "NomeEmpresa(1)=\"Empresa 1\"", "RepPrintSection(14,report)=true",
                  "RepPrintSection(14,report)=true", "RepPrintSection(14,report)=true",
                  "RepPrintSection(8,report)=true", "CSLShowProgress(1,3)=true", "DestruirSQL(empty)"));
}

TEST(MainLoop, AStopLaterStillSkipsTheBreaksOfThatRow) {
  // The third row belongs to another company, so without the stop its arrival would close every
  // group and end the page.
  ReportSession session(Rows().contract(1).next().contract(2).next().company(2));
  session.Host().StopAt(2);
  session.Run();

  const std::vector<std::string> road = Road(session.Host());
  // Guards the index size() - 2 below, which would wrap around on a shorter trace.
  ASSERT_GE(road.size(), 2u);
  EXPECT_EQ(road[road.size() - 2], "CSLShowProgress(2,3)=true");
  EXPECT_EQ(road.back(), "DestruirSQL(empty)");
  EXPECT_EQ(session.Host().Count("SetCSLIsPageEnd"), 0);
  // Three page header sections and the details of rows 1 and 2: the row that was stopped on is
  // printed, and no footer comes after it.
  EXPECT_THAT(session.Host().Sections(), ElementsAre(14, 14, 14, 8, 8));
}

TEST(MainLoop, AnErrorInAStepEndsTheRunWhereItOccurs) {
  // The second row's amount has no value: its detail line raises after the first row was printed.
  ReportSession session(Rows().contract(1).next().contract(2).set("AJUSTEINSS", Variant()));
  // This is the text without a catalog. With the thread's messages in pt_BR the same error reads
  // "Valor nulo na coluna AJUSTEINSS."
  EXPECT_EQ(ErrorOf(session), "Null value in the column AJUSTEINSS.");
  // Only one section 8 appears: the second row's amounts are read before its detail section is
  // printed, so no half-filled line comes out.
  EXPECT_THAT(session.Host().Sections(), ElementsAre(14, 14, 14, 8));
  // An error differs from a stop here. The stopped run still calls DestruirSQL, while this one
  // ends with the first row's progress call as the last of the two kinds.
  EXPECT_THAT(session.Host().Trace({"CSLShowProgress", "DestruirSQL"}),
              ElementsAre("CSLShowProgress(1,2)=false"));
}

}  // namespace
}  // namespace velmaro::testing
