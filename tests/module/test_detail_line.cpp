// The detail line: the eighteen resets, the three row totals in the columns' own types, the detail
// section under pTipo "1" only, and the null amounts that end the run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host/field.h"
#include "tests/module/printed_road.h"
#include "tests/support/module_test_support.h"

namespace velmaro::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The calls of the first row's detail step: from the first reset through the section, if any.
std::vector<std::string> FirstDetailStep(const RecordingHost& host) {
  // Locate calls are dropped because a caller compares the step as an exact list, and a Locate in
  // between would break the match.
  const std::vector<std::string> trace = host.TraceWithout({"Locate"});
  std::vector<std::string> step;
  bool inStep = false;
  for (const std::string& call : trace) {
    // The first reset of C1 opens the step. A later write of the same text only sets the flag
    // again, and the break below ends the loop before the second row's resets.
    if (call == "SetValues(C1,\"0,00\")") inStep = true;
    if (!inStep) continue;
    // pOrganograma is the first parameter written after the detail section, so it ends the step
    // whether or not the section was printed. Only the beginning is compared, as the value depends
    // on the row.
    if (call.starts_with("SetValues(pOrganograma")) break;
    step.push_back(call);
  }
  return step;
}

// Returns a copy of the first RepPrintSection call whose arguments equal section, for example
// "8,report". A section that was not printed is reported with ADD_FAILURE, because gtest's fatal
// ASSERT macros cannot be used in a function that returns a value; the caller then goes on with an
// empty HostCall.
HostCall FirstCallOf(const RecordingHost& host, const std::string& section) {
  for (const HostCall& call : host.Of("RepPrintSection")) {
    if (call.args == section) return call;
  }
  ADD_FAILURE() << "section " << section << " was not printed";
  return {};
}

// The order is part of the expectation: C1 to C15 first, then T1 to T3, all with the text "0,00".
std::vector<std::string> Resets() {
  std::vector<std::string> resets;
  for (int i = 1; i <= 15; ++i) resets.push_back("SetValues(C" + std::to_string(i) + ",\"0,00\")");
  for (int i = 1; i <= 3; ++i) resets.push_back("SetValues(T" + std::to_string(i) + ",\"0,00\")");
  return resets;
}

TEST(DetailLine, ResetsEighteenValuesThenWritesTotalsThenPrints) {
  // The sums behind the expected texts are T1 = 1.10 + 2.20 + 3.30 = 6.60, T2 = 100 + 8 + 2.5 =
  // 110.50 and T3 = -5 + 10 - 1 - 0.4 - 0.05 = 3.55.
  ReportSession session(Rows()
                            .adjustment(1.10, 2.20, 3.30, 0.0, 0.0)
                            .provision(100.0, 0.0, 8.0, 2.5, 0.0)
                            .difference(-5.0, 10.0, -1.0, -0.4, -0.05));
  session.Run();

  // The whole step has 23 calls: the 18 resets, three totals, one read of pTipo and one section.
  // An extra call or a swapped pair fails the match, so pTipo has to be read after the totals are
  // written.
  std::vector<std::string> expected = Resets();
  for (const char* call : {"SetValues(T1,\"6,60\")", "SetValues(T2,\"110,50\")", "SetValues(T3,\"3,55\")",
                           "GetValues(pTipo)=\"1\"", "RepPrintSection(8,report)=true"}) {
    expected.push_back(call);
  }
  EXPECT_THAT(FirstDetailStep(session.Host()), ElementsAreArray(expected));
}

// t1 to t3 are the formatted texts of T1 to T3, with a decimal comma and a point between
// thousands.
struct TotalsCase {
  const char* name;
  Rows rows;
  const char* t1;
  const char* t2;
  const char* t3;
};
// gtest names the case in its messages.
void PrintTo(const TotalsCase& test, std::ostream* out) { *out << test.name; }

class RowTotals : public ::testing::TestWithParam<TotalsCase> {};

TEST_P(RowTotals, AddInColumnTypesInTableOrder) {
  ReportSession session(GetParam().rows);
  session.Run();
  // The totals are taken as the first detail section showed them. The footers write T1 to T3 again
  // with their group sums, so the values left at the end of the run would not prove the row's own
  // totals.
  const HostCall detail = FirstCallOf(session.Host(), "8,report");
  EXPECT_EQ(detail.Shown("T1"), GetParam().t1);
  EXPECT_EQ(detail.Shown("T2"), GetParam().t2);
  EXPECT_EQ(detail.Shown("T3"), GetParam().t3);
}

// The same amounts give 0,03 in decimal columns and 0,02 in double columns, so converting decimals
// to doubles before adding would show here. In the decimal case 0.005 + 0.03 = 0.035 prints as
// 0,04. The integer case mixes types within one sum: 1200 + 0.5 + 3 = 1203.5, where only the first
// and last columns are integers.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowTotals,
    ::testing::Values(
        TotalsCase{"AllZero", Rows(), "0,00", "0,00", "0,00"},
        // 0.003 + 0.022 is exactly 0.025 in decimal arithmetic, just below it in doubles.
        TotalsCase{"DecimalColumnsAddExactly",
                   Rows()
                       .decimalAmounts()
                       .adjustment("0.003", "0.022", 0, 0, 0)
                       .provision(0, 0, 0, 0, 0)
                       .difference("0.005", "0.03", 0, 0, 0),
                   "0,03", "0,00", "0,04"},
        TotalsCase{"DoubleColumnsAddAsDoubles", Rows().adjustment(0.003, 0.022, 0.0, 0.0, 0.0), "0,02",
                   "0,00", "0,00"},
        // (0.1 + FGTS 0.01) + INSS 0.045 is the double just below 0.155; INSS first would be just above.
        TotalsCase{"ProvisionAddsFgtsBeforeInss", Rows().provision(0.1, 0.0, 0.045, 0.01, 0.0), "0,00",
                   "0,15", "0,00"},
        TotalsCase{"IntegerColumns",
                   Rows()
                       .type("AJUSTEREMUNERACAO", TFieldType::ftInteger)
                       .type("AJUSTEPIS", TFieldType::ftInteger)
                       .adjustment(1200, 0.5, 0.0, 0.0, 3),
                   "1.203,50", "0,00", "0,00"},
        TotalsCase{"DifferenceHasOneThirdBonus", Rows().difference(0.0, 10.0, 0.0, 0.0, 0.0), "0,00",
                   "0,00", "10,00"}),
    [](const auto& info) { return std::string(info.param.name); });

// A footer writes its group sums into the same C and T parameters that the detail uses. After the
// first footer C1 is 5,00, and the second detail must show 0,00 again, which holds only if the
// resets run for every row and not just at the start.
TEST(DetailLine, TheAmountParametersAreZeroAtADetailThatFollowsAFooter) {
  ReportSession session(Rows()
                            .costCentre(1)
                            .adjustment(5.0, 0.0, 0.0, 0.0, 0.0)
                            .next()
                            .costCentre(2)
                            .adjustment(1.0, 0.0, 0.0, 0.0, 0.0));
  // With "0" a change of cost centre ends no page, so the two details are separated by the first
  // group's footer and the next header alone.
  session.Param("pQuebraPagina", "0");
  session.Run();

  std::vector<std::string> shown;
  for (const HostCall& call : session.Host().Of("RepPrintSection")) {
    // Details and cost centre footers are enough to show the alternation; the last row's larger
    // groups would only repeat the same parameters.
    if (call.args != "8,report" && call.args != "9,report") continue;
    shown.push_back(call.args + " C1=" + call.Shown("C1").value_or("?") +
                    " C15=" + call.Shown("C15").value_or("?") + " T1=" + call.Shown("T1").value_or("?"));
  }
  EXPECT_THAT(shown, ElementsAre("8,report C1=0,00 C15=0,00 T1=5,00", "9,report C1=5,00 C15=0,00 T1=5,00",
                                 "8,report C1=0,00 C15=0,00 T1=1,00", "9,report C1=1,00 C15=0,00 T1=1,00"));
}

TEST(DetailLine, OnlyTheExactTextOnePrintsTheSectionAndEverythingElseStaysTheSame) {
  // next() starts the new row from the values of the one before, so the second row keeps the
  // amounts 1.0 and 2.0 and changes only its contract and cost centre.
  const Rows rows = Rows().adjustment(1.0, 2.0, 0.0, 0.0, 0.0).next().contract(2).costCentre(3);
  ReportSession printed(rows);
  printed.Run();
  // The run with the default pTipo prints its details and serves as the baseline for the parameter
  // writes.
  const std::vector<std::string> printedValues = printed.Host().Trace({"SetValues"});

  // "01", " 1" and "1 " would pass as 1 if the text were trimmed or turned into a number; they
  // must not print the section.
  for (const char* pTipo : {"01", " 1", "1 ", "", "2"}) {
    ReportSession session(rows);
    session.Param("pTipo", pTipo);
    session.Run();
    // Both runs read parameters equally often, so a pTipo other than "1" neither skips a read nor
    // adds one.
    EXPECT_EQ(session.Host().Count("GetValues") - printed.Host().Count("GetValues"), 0) << pTipo;
    EXPECT_THAT(session.Host().Trace({"GetValues"}),
                ::testing::Contains("GetValues(pTipo)=\"" + std::string(pTipo) + "\""));
    EXPECT_THAT(FooterRoad(session.Host()), ::testing::Not(::testing::Contains("detail"))) << pTipo;
    // Resets, row totals and footer sums are written in the same order with the same texts, so
    // pTipo may decide on the printing of the section but not on the calculation.
    EXPECT_EQ(session.Host().Trace({"SetValues"}), printedValues) << pTipo;
  }
}

TEST(DetailLine, PTipoIsReadOnceForEveryRow) {
  ReportSession session(Rows().contract(1).next().contract(2).next().contract(3));
  session.Run();
  int reads = 0;
  // Reads of the other parameters are left out of the count; three rows must give three reads, so
  // the answer is not kept from one row to the next.
  for (const HostCall& call : session.Host().Of("GetValues")) reads += call.args == "pTipo" ? 1 : 0;
  EXPECT_EQ(reads, 3);
}

TEST(DetailLine, ARefusedDetailSectionIsNotAskedAgain) {
  ReportSession session(Rows().contract(1).next().contract(2));
  // Section 8 answers false each time. One "detail" per row in the road shows that the call is not
  // repeated, and the footers after it show that the refusal does not end the run.
  session.Host().AnswerFalseAlways(8);
  session.Run();
  EXPECT_THAT(FooterRoad(session.Host()),
              ElementsAre("detail", "detail", "footer 9", "footer 10", "footer 11", "footer 13", "notice 1"));
}

struct NullCase {
  const char* name;
  // These columns are all made null in the same row, and message names the one that the run reads
  // first, whatever their order here.
  std::vector<const char*> nullColumns;
  const char* message;
  int detailsPrinted;
};
// gtest names the case in its messages.
void PrintTo(const NullCase& test, std::ostream* out) { *out << test.name; }

class NullAmount : public ::testing::TestWithParam<NullCase> {};

TEST_P(NullAmount, EndsRunNamingFirstNullColumn) {
  Rows rows = Rows().adjustment(1.0, 0.0, 0.0, 0.0, 0.0);
  // A default Variant is the null value; the remaining columns keep the amounts they had.
  for (const char* column : GetParam().nullColumns) rows.set(column, Variant());
  ReportSession session(rows);

  EXPECT_EQ(ErrorOf(session), GetParam().message);
  // The first row must fail before its progress is reported, even in the case where its detail
  // section has already been printed.
  EXPECT_EQ(session.Host().Count("CSLShowProgress"), 0);
  int details = 0;
  for (const std::string& step : FooterRoad(session.Host())) details += step == "detail" ? 1 : 0;
  EXPECT_EQ(details, GetParam().detailsPrinted);
}

// Two cases make a pair of columns null to fix the reading order: FGTS is reported although INSS
// is listed first, and an adjustment column is reported before a difference column.
INSTANTIATE_TEST_SUITE_P(
    Columns, NullAmount,
    ::testing::Values(
        NullCase{"Adjustment", {"AJUSTETERCOFERIAS"}, "Null value in the column AJUSTETERCOFERIAS.", 0},
        NullCase{"ProvisionFgtsBeforeInss",
                 {"PROVISAOMESINSS", "PROVISAOMESFGTS"},
                 "Null value in the column PROVISAOMESFGTS.",
                 0},
        NullCase{"FirstGroupBeforeLaterOnes",
                 {"DIFERENCAPAGAMENTOREMUNERACAO", "AJUSTEPIS"},
                 "Null value in the column AJUSTEPIS.",
                 0},
        NullCase{"OneThirdBonusDifference",
                 {"DIFERENCAPAGAMENTOTERCOFERIAS"},
                 "Null value in the column DIFERENCAPAGAMENTOTERCOFERIAS.",
                 0},
        // The salary is first read by the accumulation, after the detail line.
        NullCase{"SalaryAfterTheDetailLine", {"VALORSAL"}, "Null value in the column VALORSAL.", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DetailLine, ANullAmountInADecimalColumnIsRefusedInTheSameReadingOrder) {
  ReportSession session(
      Rows().decimalAmounts().set("PROVISAOMESINSS", Variant()).set("PROVISAOMESFGTS", Variant()));
  EXPECT_EQ(ErrorOf(session), "Valor nulo na coluna PROVISAOMESFGTS.");
  EXPECT_EQ(session.Host().Count("CSLShowProgress"), 0);
}

TEST(DetailLine, TotalsWrittenBeforeANullAmountKeepTheirValues) {
  ReportSession session(Rows().adjustment(1.0, 2.0, 0.0, 0.0, 0.0).set("PROVISAOMESPIS", Variant()));
  EXPECT_EQ(ErrorOf(session), "Null value in the column PROVISAOMESPIS.");
  // The adjustment total 1 + 2 = 3 is written before the first provision column is read, so the
  // later failure leaves it in place.
  EXPECT_EQ(session.Value("T1"), "3,00");
  // T2 still has the text of its reset: the provision sum meets the null amount before anything is
  // written.
  EXPECT_EQ(session.Value("T2"), "0,00");
  EXPECT_EQ(session.Host().Count("GetValues"), 3);  // the options only: pTipo is never reached
}

}  // namespace
}  // namespace velmaro::testing
