// The control breaks: which groups a change of keys closes under each hierarchy, innermost first, the
// notice after every company footer, and the retries of a section that the host refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host/dataset.h"
#include "host/field.h"
#include "tests/module/printed_road.h"
#include "tests/support/module_test_support.h"

namespace velmaro::testing {
namespace {

using ::testing::ElementsAreArray;

TEST(ControlBreaks, OneRowClosesEveryLevelOfItsHierarchy) {
  for (const auto& [pQuebra, road] : std::vector<std::pair<std::string, std::string>>{
           {"1", "name1 H2 H3 H5 D F9 F10 F11 F13 N1"},
           {"2", "name1 H4 H5 D F9 F12 F13 N1"},
       }) {
    ReportSession session{Rows()};
    session.Param("pQuebra", pQuebra);
    session.Run();
    EXPECT_EQ(Compact(PrintedRoad(session.Host())), road) << pQuebra;
  }
}

// Two rows; the second differs from the first as the case says. Only footers and notices are shown.
struct BreakCase {
  const char* name;
  const char* pQuebra;
  Rows rows;
  const char* between;  // what the move from the first row to the second closes
};
// gtest names the case in its messages.
void PrintTo(const BreakCase& test, std::ostream* out) { *out << test.name; }

class KeyChange : public ::testing::TestWithParam<BreakCase> {};

TEST_P(KeyChange, ClosesGroupsInnermostFirst) {
  ReportSession session(GetParam().rows);
  session.Param("pQuebra", GetParam().pQuebra).Param("pQuebraPagina", "0");
  session.Run();

  const std::string last = GetParam().pQuebra == std::string("1") ? "F9 F10 F11 F13" : "F9 F12 F13";
  const std::string company = session.Dataset().FieldByName("CodigoEmpresa").AsString();
  std::string expected = "D ";
  if (*GetParam().between != '\0') expected += std::string(GetParam().between) + " ";
  expected += "D " + last + " N" + company;
  EXPECT_EQ(Compact(FooterRoad(session.Host())), expected);
}

Rows Pair() { return Rows().contract(1).next().contract(2); }

INSTANTIATE_TEST_SUITE_P(
    ByOrgUnit, KeyChange,
    ::testing::Values(
        BreakCase{"EqualKeys", "1", Pair(), ""}, BreakCase{"CostCentre", "1", Pair().costCentre(2), "F9"},
        BreakCase{"OtherCompany", "1", Pair().otherCompany(4), "F9"},
        BreakCase{"OrgUnit", "1", Pair().orgUnit("02"), "F9 F10"},
        BreakCase{"OrgUnitLetterCase", "1", Rows().orgUnit("A1").next().contract(2).orgUnit("a1"), "F9 F10"},
        BreakCase{"OrgUnitTrailingBlank", "1", Rows().orgUnit("01").next().contract(2).orgUnit("01 "),
                  "F9 F10"},
        // Groups nest: the unit ends with its establishment, also when the next one has the same code.
        BreakCase{"EstablishmentSameOrgUnit", "1", Pair().estab(2), "F9 F10 F11"},
        BreakCase{"CompanySameOtherKeys", "1", Pair().company(2), "F9 F10 F11 F13 N1"},
        BreakCase{"LocationOutsideHierarchy", "1", Pair().accountingLocation(2), ""}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    ByLocation, KeyChange,
    ::testing::Values(BreakCase{"EqualKeys", "2", Pair(), ""},
                      BreakCase{"CostCentre", "2", Pair().costCentre(2), "F9"},
                      BreakCase{"OtherCompany", "2", Pair().otherCompany(4), "F9"},
                      BreakCase{"LocationSameCostCentre", "2", Pair().accountingLocation(2),
                                "F9 F12"},
                      // The establishment bounds the accounting locations, the rows being sorted by it first.
                      BreakCase{"EstablishmentSameLocation", "2", Pair().estab(2), "F9 F12"},
                      BreakCase{"CompanySameOtherKeys", "2", Pair().company(2), "F9 F12 F13 N1"},
                      BreakCase{"OrgUnitOutsideHierarchy", "2", Pair().orgUnit("02"), ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ControlBreaks, EveryCompanyFooterIsFollowedByItsNotice) {
  ReportSession session(
      Rows().company(1).next().company(2).next().company(2).contract(2).costCentre(5).next().company(3));
  session.Param("pTipo", "0");
  session.Run();
  EXPECT_EQ(Compact(FooterRoad(session.Host())), "F9 F10 F11 F13 N1 F9 F9 F10 F11 F13 N2 F9 F10 F11 F13 N3");
}

// The host answers False to sections as the case says (a count, or -1 for every call).
struct Refusal {
  int section;
  int times;
};

struct RetryCase {
  const char* name;
  std::vector<Refusal> refusals;
  std::vector<int> sections;
};
// gtest names the case in its messages.
void PrintTo(const RetryCase& test, std::ostream* out) { *out << test.name; }

class SectionRetry : public ::testing::TestWithParam<RetryCase> {};

TEST_P(SectionRetry, AsksUpToThreeTimesThenGoesOn) {
  ReportSession session{Rows()};
  for (const Refusal& refusal : GetParam().refusals) {
    if (refusal.times < 0) {
      session.Host().AnswerFalseAlways(refusal.section);
    } else {
      session.Host().AnswerFalse(refusal.section, refusal.times);
    }
  }
  session.Run();

  EXPECT_THAT(session.Host().Sections(), ElementsAreArray(GetParam().sections));
  // Each closing publishes its level once, whatever the section answered, and the notice still follows.
  EXPECT_EQ(session.Host().Count("ExecutarSQL"), 1);
  int publications = 0;
  for (const HostCall& call : session.Host().Of("SetValues")) publications += call.args.starts_with("F1,");
  EXPECT_EQ(publications, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SectionRetry,
    ::testing::Values(
        RetryCase{"TrueAtOnce", {}, {14, 14, 14, 8, 9, 10, 11, 13}},
        RetryCase{"FooterFalseOnce", {{9, 1}}, {14, 14, 14, 8, 9, 9, 10, 11, 13}},
        RetryCase{"FooterFalseTwice", {{10, 2}}, {14, 14, 14, 8, 9, 10, 10, 10, 11, 13}},
        RetryCase{"FooterGivenUpAfterThree", {{11, 3}}, {14, 14, 14, 8, 9, 10, 11, 11, 11, 13}},
        RetryCase{"CompanyFooterAlwaysFalse", {{13, -1}}, {14, 14, 14, 8, 9, 10, 11, 13, 13, 13}},
        RetryCase{"HeaderFalseTwice", {{14, 2}}, {14, 14, 14, 14, 14, 8, 9, 10, 11, 13}},
        RetryCase{"HeaderAlwaysFalse", {{14, -1}}, {14, 14, 14, 14, 14, 14, 14, 14, 14, 8, 9, 10, 11, 13}},
        RetryCase{"DetailIsNeverAskedAgain", {{8, -1}}, {14, 14, 14, 8, 9, 10, 11, 13}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ControlBreaks, AStopLeavesTheOpenGroupsWithoutFooters) {
  ReportSession session(Rows().contract(1).next().contract(2).costCentre(2).next().company(2));
  session.Host().StopAt(3);
  session.Run();
  // The stop comes with the last row: its groups, and those that its move would have closed, stay open.
  EXPECT_EQ(Compact(FooterRoad(session.Host())), "D F9 D F9 F10 F11 F13 N1 D");
  EXPECT_EQ(session.Host().Calls().back().Text(), "DestruirSQL(result)");
}

}  // namespace
}  // namespace velmaro::testing
