// The level sums, the distinct-employee counts, the code-and-description parameters and the totals
// publisher, as the footers show them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/field.h"
#include "host/variant.h"
#include "tests/support/module_test_support.h"

namespace velmaro::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// True for a print of sections 9 to 13, which leaves out the detail (8) and the headers (14).
bool IsFooter(const HostCall& call) {
  // This test has to come first: the arguments of other calls may begin with a name, such as
  // pTipo, and std::stoi throws when there is no number to read.
  if (call.op != "RepPrintSection") return false;
  // std::stoi stops at the first character that is not a digit, so "9,report" gives 9.
  const int section = std::stoi(call.args);
  return section >= 9 && section <= 13;
}

// Each footer as "<section>:<parameter>=<value>..." for the listed parameters, in print order.
std::vector<std::string> Footers(const RecordingHost& host, std::initializer_list<const char*> shown) {
  std::vector<std::string> footers;
  for (const HostCall& call : host.Calls()) {
    if (!IsFooter(call)) continue;
    std::string text = std::to_string(std::stoi(call.args)) + ":";
    // The value is the one recorded with this footer's own call, so later writes do not change it.
    // A parameter without a value appears as "?" and makes the comparison fail visibly.
    for (const char* name : shown) text += std::string(" ") + name + "=" + call.Shown(name).value_or("?");
    footers.push_back(text);
  }
  return footers;
}

// The calls right before each footer section, as many as a publication makes.
std::vector<std::vector<std::string>> PublicationsBeforeFooters(const RecordingHost& host) {
  // A publication has 15 amounts, 3 totals, the salary, the employee count and 5 codes: 15 + 3 + 1
  // + 1 + 5 = 25 calls.
  constexpr std::size_t kPublished = 25;
  const std::vector<HostCall>& calls = host.Calls();
  std::vector<std::vector<std::string>> publications;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (!IsFooter(calls[i])) continue;
    std::vector<std::string> before;
    // The indexes are unsigned, so i - kPublished would wrap round for a footer among the first 25
    // calls; the window then starts at 0 and comes out shorter. Any other call between the
    // publication and its footer would push the first write out of the window and fail the
    // comparison.
    for (std::size_t j = i >= kPublished ? i - kPublished : 0; j < i; ++j) before.push_back(calls[j].Text());
    publications.push_back(before);
  }
  return publications;
}

// The amount columns as doubles, as decimals, or as whole numbers: the sums are the same.
struct AmountTypeCase {
  const char* name;
  // Takes the rows by value and returns them with the column types of the case; the lambdas below
  // capture nothing and therefore convert to this pointer.
  Rows (*typed)(Rows rows);
};
// gtest names the case in its messages.
void PrintTo(const AmountTypeCase& test, std::ostream* out) { *out << test.name; }

class TwentyFiveParameters : public ::testing::TestWithParam<AmountTypeCase> {};

TEST_P(TwentyFiveParameters, PrecedeEveryFooterInOrder) {
  // The amounts run from 1 to 15, so each text names the column it came from. The totals are 1 + 2
  // + 3 + 4 + 5 = 15, then 40 and 65. The blank after the unit's code must survive publication.
  ReportSession session(GetParam().typed(Rows()
                                             .adjustment(1, 2, 3, 4, 5)
                                             .provision(6, 7, 8, 9, 10)
                                             .difference(11, 12, 13, 14, 15)
                                             .salary(1234.5)
                                             .orgUnit("01.02 ")
                                             .estab(7)
                                             .accountingLocation(10)
                                             .otherCompany(3)
                                             .costCentre(-3)));
  session.Run();

  // The one-third bonus difference (12) is the fifteenth sum: C12 to C14 are INSS, FGTS and PIS.
  const std::vector<std::string> publication = {
      "SetValues(C1,\"1,00\")",      "SetValues(C2,\"2,00\")",   "SetValues(C3,\"3,00\")",
      "SetValues(C4,\"4,00\")",      "SetValues(C5,\"5,00\")",   "SetValues(T1,\"15,00\")",
      "SetValues(C6,\"6,00\")",      "SetValues(C7,\"7,00\")",   "SetValues(C8,\"8,00\")",
      "SetValues(C9,\"9,00\")",      "SetValues(C10,\"10,00\")", "SetValues(T2,\"40,00\")",
      "SetValues(C11,\"11,00\")",    "SetValues(C12,\"13,00\")", "SetValues(C13,\"14,00\")",
      "SetValues(C14,\"15,00\")",    "SetValues(C15,\"12,00\")", "SetValues(T3,\"65,00\")",
      "SetValues(_S1,\"1.234,50\")", "SetValues(F1,\"1\")",      "SetValues(pOrg,\"01.02 \")",
      "SetValues(pEst,\"7\")",       "SetValues(pCtb,\"10\")",   "SetValues(pOutEmp,\"3\")",
      "SetValues(pCentCust,\"-3\")",
  };
  // A single row is the whole of each group, so its four footers publish the same 25 values. pCtb
  // is among them although this hierarchy has no footer for the accounting location.
  EXPECT_THAT(PublicationsBeforeFooters(session.Host()),
              ElementsAre(publication, publication, publication, publication));
  // Three headers, the detail and four footers, each printed once.
  EXPECT_THAT(session.Host().Sections(), ElementsAre(14, 14, 14, 8, 9, 10, 11, 13));
}

INSTANTIATE_TEST_SUITE_P(AmountTypes, TwentyFiveParameters,
                         ::testing::Values(AmountTypeCase{"Doubles", [](Rows rows) { return rows; }},
                                           AmountTypeCase{"Decimals",
                                                          [](Rows rows) { return rows.decimalAmounts(); }},
                                           AmountTypeCase{"WholeNumbers",
                                                          [](Rows rows) {
                                                            for (const std::string& column :
                                                                 AmountColumnNames()) {
                                                              // Only the type of the column changes; the values 1
                                                              // to 15 are whole and lose nothing by it.
                                                              rows.type(column, TFieldType::ftInteger);
                                                            }
                                                            return rows;
                                                          }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TotalsPublisher, GroupTotalsComeFromTheUnformattedSums) {
  // Each sum is 0.008 ("0,01"); the three printed texts would add up to 0,03, the sums to 0.024.
  ReportSession session(Rows().adjustment(0.004, 0.004, 0.004, 0.0, 0.0).next().contract(2));
  // Without detail sections the footers must still show the sums, as the rows are accumulated
  // either way.
  session.Param("pTipo", "0");
  session.Run();
  EXPECT_THAT(Footers(session.Host(), {"C1", "C2", "C3", "T1"}),
              ElementsAre("9: C1=0,01 C2=0,01 C3=0,01 T1=0,02", "10: C1=0,01 C2=0,01 C3=0,01 T1=0,02",
                          "11: C1=0,01 C2=0,01 C3=0,01 T1=0,02", "13: C1=0,01 C2=0,01 C3=0,01 T1=0,02"));
}

TEST(TotalsPublisher, TheOneThirdBonusDifferenceReachesC15NotC12) {
  // The second argument is the one-third bonus. It comes second in the input but last in the
  // publication; filling C11 to C15 in input order would put the 10,00 into C12.
  ReportSession session(Rows().difference(0.0, 10.0, 0.0, 0.0, 0.0));
  session.Run();
  EXPECT_THAT(
      Footers(session.Host(), {"C11", "C12", "C15", "T3"}),
      ElementsAre("9: C11=0,00 C12=0,00 C15=10,00 T3=10,00", "10: C11=0,00 C12=0,00 C15=10,00 T3=10,00",
                  "11: C11=0,00 C12=0,00 C15=10,00 T3=10,00", "13: C11=0,00 C12=0,00 C15=10,00 T3=10,00"));
}

// The rows of a run under pQuebra and the footers it prints, in short.
struct FooterCase {
  const char* name;
  // Selects the hierarchy and with it the footers to expect: 9, 10, 11 and 13 under "1", or 9, 12
  // and 13 under "2".
  const char* pQuebra;
  Rows rows;
  std::vector<std::string> footers;  // "<section>: <column>=<text> ..."
};
// gtest names the case in its messages.
void PrintTo(const FooterCase& test, std::ostream* out) { *out << test.name; }

// Each row adds a power of two to AJUSTEREMUNERACAO, so every footer's C1 tells which rows it summed;
// the footers are "<section>: C1=<sum> F1=<count>".
class LevelClearing : public ::testing::TestWithParam<FooterCase> {};

// A level that was not cleared after its footer would carry old powers of two into the next sum,
// and one cleared too early would lack them. 3,00 can only be rows 1 and 2, and 4,00 only row 3.
TEST_P(LevelClearing, ClearsOnlyThePublishedLevel) {
  ReportSession session(GetParam().rows);
  session.Param("pQuebra", GetParam().pQuebra).Param("pQuebraPagina", "0");
  session.Run();
  EXPECT_THAT(Footers(session.Host(), {"C1", "F1"}), ElementsAreArray(GetParam().footers));
}

// Contract 1 with 1 in AJUSTEREMUNERACAO, then one row per change: the next contract with the next power
// of two and one more key changed (a column and its new value), each closing a larger group than the row
// before.
Rows KeyChanges(const std::vector<std::pair<std::string_view, Variant>>& changes) {
  Rows rows = Rows().contract(1).set("AJUSTEREMUNERACAO", 1.0);
  for (const auto& [column, value] : changes) {
    // RowCount is taken before next() adds the row, so the new contract number equals the new
    // row's position, counted from 1.
    const int contract = rows.RowCount() + 1;
    // Contract 2 gets 2, contract 3 gets 4 and contract 4 gets 8. Distinct powers of two make each
    // sum belong to exactly one set of rows.
    const double power = static_cast<double>(1 << (contract - 1));
    // next() carries over the earlier changes, so a row differs from the one before in its
    // contract, its amount and one key only.
    rows.next().contract(contract).set(column, value).set("AJUSTEREMUNERACAO", power);
  }
  return rows;
}

// The rows of the first case add 1, 2, 4, 8 and 16. The unit closes with 1 + 2 = 3, the
// establishment with 3 + 4 = 7 and the company with 7 + 8 = 15; the last row alone gives 16 at all
// levels. Each row is a new contract, so F1 counts the rows in the sum.
INSTANTIATE_TEST_SUITE_P(
    Hierarchies, LevelClearing,
    ::testing::Values(
        FooterCase{
            "ByOrgUnit",
            "1",
            KeyChanges(
                {{"CodigoCentroCusto", 2}, {"ClassifOrgan", "02"}, {"CodigoEstab", 2}, {"CodigoEmpresa", 2}}),
            {"9: C1=1,00 F1=1",                                          // cost centre
             "9: C1=2,00 F1=1", "10: C1=3,00 F1=2",                      // unit
             "9: C1=4,00 F1=1", "10: C1=4,00 F1=1", "11: C1=7,00 F1=3",  // establishment
             "9: C1=8,00 F1=1", "10: C1=8,00 F1=1", "11: C1=8,00 F1=1", "13: C1=15,00 F1=4",
             "9: C1=16,00 F1=1", "10: C1=16,00 F1=1", "11: C1=16,00 F1=1", "13: C1=16,00 F1=1"}},
        FooterCase{"ByLocation",
                   "2",
                   KeyChanges({{"CodigoCentroCusto", 2}, {"CodigoLocalCtb", 2}, {"CodigoEmpresa", 2}}),
                   {"9: C1=1,00 F1=1",                                          // cost centre
                    "9: C1=2,00 F1=1", "12: C1=3,00 F1=2",                      // location
                    "9: C1=4,00 F1=1", "12: C1=4,00 F1=1", "13: C1=7,00 F1=3",  // company
                    "9: C1=8,00 F1=1", "12: C1=8,00 F1=1", "13: C1=8,00 F1=1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TotalsPublisher, TheSalaryIsSummedForEveryRowOfAnEmployee) {
  // The contract stays the same and the third row repeats the salary of the second: 1000 + 250.5 +
  // 250.5 = 1501, while F1 remains 1.
  ReportSession session(
      Rows().salary(1000.0).next().startDate("2025-02-01").salary(250.5).next().startDate("2025-03-01"));
  session.Run();
  EXPECT_THAT(Footers(session.Host(), {"_S1", "F1"}),
              ElementsAre("9: _S1=1.501,00 F1=1", "10: _S1=1.501,00 F1=1", "11: _S1=1.501,00 F1=1",
                          "13: _S1=1.501,00 F1=1"));
}

// Employees are contract codes; under poStepFuncionario 1 the names order them, so one employee's
// rows need not be consecutive. The footers are "<section>: F1=<count>".
class EmployeeCount : public ::testing::TestWithParam<FooterCase> {};

TEST_P(EmployeeCount, CountsDistinctEmployees) {
  ReportSession session(GetParam().rows);
  // pQuebraPagina "0" keeps page ends out of the run; they would not alter the counts checked
  // here.
  session.Param("pQuebra", GetParam().pQuebra).Param("pQuebraPagina", "0").Param("poStepFuncionario", "1");
  session.Run();
  EXPECT_THAT(Footers(session.Host(), {"F1"}), ElementsAreArray(GetParam().footers));
}

// Contracts 1 and 2, then contract 1 again in cost centre 2.
Rows TwoEmployeesThenTheFirstInAnotherCostCentre() {
  // Contract 1 appears in both cost centres. Their footers count 2 and 1, but the unit above must
  // count 2: adding up the counts of the lower level would give 3.
  return Rows()
      .contract(1)
      .employeeName("A")
      .next()
      .contract(2)
      .employeeName("B")
      .next()
      .contract(1)
      .costCentre(2);
}

// In ABAInOneGroupCountsTwo the comparison with the previous row alone would count 3. In
// NextGroupCountsPreviousLast contract 1 goes on into unit 02 and must count again there, giving 2
// in the second unit and still 2 in the establishment. Contract 1 of company 2 is another employee
// than contract 1 of company 1. Codes of zero must not be taken for "no employee yet".
INSTANTIATE_TEST_SUITE_P(
    Cases, EmployeeCount,
    ::testing::Values(
        FooterCase{"ABAInOneGroupCountsTwo",
                   "1",
                   Rows()
                       .contract(1)
                       .employeeName("Ana")
                       .next()
                       .contract(2)
                       .employeeName("Bia")
                       .next()
                       .contract(1)
                       .employeeName("Caio"),
                   {"9: F1=2", "10: F1=2", "11: F1=2", "13: F1=2"}},
        FooterCase{
            "ThreeRowsOfOneEmployeeCountOne",
            "1",
            Rows().startDate("2025-01-01").next().startDate("2025-02-01").next().startDate("2025-03-01"),
            {"9: F1=1", "10: F1=1", "11: F1=1", "13: F1=1"}},
        FooterCase{"TwoCostCentresCountOnceInUnit",
                   "1",
                   TwoEmployeesThenTheFirstInAnotherCostCentre(),
                   {"9: F1=2", "9: F1=1", "10: F1=2", "11: F1=2", "13: F1=2"}},
        FooterCase{
            "NextGroupCountsPreviousLast",
            "1",
            Rows().contract(1).employeeName("A").next().orgUnit("02").next().contract(2).employeeName("B"),
            {"9: F1=1", "10: F1=1", "9: F1=2", "10: F1=2", "11: F1=2", "13: F1=2"}},
        FooterCase{"SameCodeInNextCompanyIsAnother",
                   "1",
                   Rows().company(1).contract(1).next().company(2).next().costCentre(2),
                   {"9: F1=1", "10: F1=1", "11: F1=1", "13: F1=1", "9: F1=1", "9: F1=1", "10: F1=1",
                    "11: F1=1", "13: F1=1"}},
        FooterCase{"FirstRowCountsWithCodesZero",
                   "1",
                   Rows().company(0).contract(0),
                   {"9: F1=1", "10: F1=1", "11: F1=1", "13: F1=1"}},
        FooterCase{"AccountingLocationHierarchy",
                   "2",
                   TwoEmployeesThenTheFirstInAnotherCostCentre().next().contract(1).accountingLocation(2),
                   {"9: F1=2", "9: F1=1", "12: F1=2", "9: F1=1", "12: F1=1", "13: F1=2"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DescriptionCase {
  const char* name;
  // One row gives one write of each parameter; columns that the case does not set keep the
  // defaults of Rows, such as "Comercial" and "Sul".
  Rows row;
  std::vector<std::string> parameters;  // the five SetValues, in order
};
// gtest names the case in its messages.
void PrintTo(const DescriptionCase& test, std::ostream* out) { *out << test.name; }

class CodeAndDescription : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(CodeAndDescription, AreJoinedByOneBlank) {
  ReportSession session(GetParam().row);
  session.Run();
  std::vector<std::string> written;
  // The outer loop follows the trace, so written keeps the order of the calls and the comparison
  // checks that order as well as the texts.
  for (const std::string& call : session.Host().Trace({"SetValues"})) {
    for (const char* name : {"pOrganograma", "pCentroCusto", "pEstab", "pOutraEmpresa", "pLocalCtb"}) {
      // The comma after the name makes the match exact, so a parameter whose name only begins in
      // the same way is not taken.
      if (call.starts_with(std::string("SetValues(") + name + ",")) written.push_back(call);
    }
  }
  EXPECT_THAT(written, ElementsAreArray(GetParam().parameters));
}

// Nothing is trimmed: the code "01 ", the joining blank and the name " Vendas " give three blanks
// in a row. An empty name leaves the code with its blank, as in "1 ", and a negative code keeps
// its sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodeAndDescription,
    ::testing::Values(
        DescriptionCase{"Plain",
                        Rows()
                            .orgUnit("01.02")
                            .orgUnitName("Sales")
                            .costCentre(12)
                            .estab(7)
                            .estabName("Main office")
                            .otherCompany(3)
                            .otherCompanyName("Outra")
                            .accountingLocation(4),
                        {"SetValues(pOrganograma,\"01.02 Sales\")",
                         "SetValues(pCentroCusto,\"12 Comercial\")", "SetValues(pEstab,\"7 Main office\")",
                         "SetValues(pOutraEmpresa,\"3 Outra\")", "SetValues(pLocalCtb,\"4 Sul\")"}},
        DescriptionCase{"UntrimmedAndSignedCodes",
                        Rows().orgUnit("01 ").orgUnitName(" Vendas ").costCentre(-3).estabName(""),
                        {"SetValues(pOrganograma,\"01   Vendas \")",
                         "SetValues(pCentroCusto,\"-3 Comercial\")", "SetValues(pEstab,\"1 \")",
                         "SetValues(pOutraEmpresa,\"0 Propria\")", "SetValues(pLocalCtb,\"1 Sul\")"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Row after row of one code only the description is read again: a shorter or a longer one replaces
// the last whole, and a code that merely begins with the last one, or another number, is a new code.
TEST(CodeAndDescription, FollowEveryRowWhenTheCodeStays) {
  // There are four rows. The second changes only names, one to a shorter and one to a longer text;
  // the third changes the code 01 to 01.2 and keeps the name; the fourth changes 12 to 120 and
  // empties the name.
  ReportSession session(Rows()
                            .orgUnit("01")
                            .orgUnitName("Vendas Sul")
                            .costCentre(12)
                            .costCentreName("Comercial")
                            .next()
                            .orgUnitName("Sul")
                            .costCentreName("Comercial e Marketing")
                            .next()
                            .orgUnit("01.2")
                            .next()
                            .costCentre(120)
                            .costCentreName(""));
  session.Run();
  std::vector<std::string> written;
  for (const std::string& call : session.Host().Trace({"SetValues"})) {
    // The unit and the cost centre are the two levels that this test varies; the other three would
    // only repeat their texts.
    if (call.starts_with("SetValues(pOrganograma,") || call.starts_with("SetValues(pCentroCusto,")) {
      written.push_back(call);
    }
  }
  // Two writes per row make eight, including those whose text has not changed. "Sul" must show no
  // remainder of "Vendas Sul", and "120 " none of the name that belonged to 12.
  EXPECT_THAT(written, ElementsAre("SetValues(pOrganograma,\"01 Vendas Sul\")",
                                   "SetValues(pCentroCusto,\"12 Comercial\")", "SetValues(pOrganograma,\"01 Sul\")",
                                   "SetValues(pCentroCusto,\"12 Comercial e Marketing\")",
                                   "SetValues(pOrganograma,\"01.2 Sul\")",
                                   "SetValues(pCentroCusto,\"12 Comercial e Marketing\")",
                                   "SetValues(pOrganograma,\"01.2 Sul\")", "SetValues(pCentroCusto,\"120 \")"));
}

TEST(CodeAndDescription, AreWrittenAfterTheDetailSoADetailShowsThoseOfTheRowBefore) {
  ReportSession session(Rows().estab(1).estabName("Matriz").next().estab(2).estabName("Filial"));
  // Gives pEstab a known text before the run, so the first detail can show that nothing has been
  // written to it yet.
  session.Param("pEstab", "antes");
  session.Run();
  std::vector<std::string> shown;
  for (const HostCall& call : session.Host().Of("RepPrintSection")) {
    // Section 8 is the detail and 11 the establishment's footer; the two rows differ in their
    // establishment, so each detail is followed by one such footer.
    if (call.args == "8,report" || call.args == "11,report") {
      shown.push_back(call.args + " " + call.Shown("pEstab").value_or("?"));
    }
  }
  // The second detail already belongs to establishment 2 but still shows "1 Matriz", since pEstab
  // is written only after the section is printed. The footers show the establishment they close:
  // at the break the values of the new row have not been written yet.
  EXPECT_THAT(shown,
              ElementsAre("8,report antes", "11,report 1 Matriz", "8,report 1 Matriz", "11,report 2 Filial"));
}

}  // namespace
}  // namespace velmaro::testing
