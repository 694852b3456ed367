// Group headers, the page header, the break headers after a control break and the page breaks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "host/dataset.h"
#include "host/field.h"
#include "tests/module/printed_road.h"
#include "tests/support/module_test_support.h"

namespace velmaro::testing {
namespace {

using ::testing::ElementsAre;

// The text of pCabecalho at each print of section 14, in print order. All group headers share that
// section and differ only by this parameter.
std::vector<std::string> HeaderTexts(const RecordingHost& host) { return host.ShownAt(14, "pCabecalho"); }

// Each level has its own code and name, so a header that took its text from another level's column
// would not match.
Rows HeaderRow() {
  return Rows()
      .estab(7)
      .estabName("Filial Centro")
      .orgUnit("01.02")
      .orgUnitName("TI")
      .accountingLocation(10)
      .accountingLocationName("Norte")
      .otherCompany(0)
      .otherCompanyName("Própria")
      .costCentre(200)
      .costCentreName("Tecnologia");
}

TEST(PageHeader, FirstPageShowsCompanyAndFirstRowHeadersBeforeDetail) {
  // pQuebra "1" opens the page with establishment, organisational unit and cost centre; "2" opens
  // it with accounting location and cost centre. The last header carries two codes, the other
  // company and the cost centre.
  for (const auto& [pQuebra, texts] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"1",
            {"Filial: 7 Filial Centro", "Organograma: 01.02 TI",
             "Outra Empresa: 0 Própria  / Centro de Custo: 200 Tecnologia"}},
           {"2", {"Local Contábil: 10 Norte", "Outra Empresa: 0 Própria  / Centro de Custo: 200 Tecnologia"}},
       }) {
    ReportSession session(HeaderRow().company(3));
    session.Db().companyName(3, "Companhia Três");
    session.Param("pQuebra", pQuebra);
    session.Run();

    EXPECT_EQ(HeaderTexts(session.Host()), texts) << pQuebra;
    const std::vector<std::string> road = PrintedRoad(session.Host());
    // road[0] is the company look-up, the headers follow, and the detail stands at texts.size() +
    // 1: index 4 for pQuebra "1" and index 3 for "2". The assertion stops the test before that
    // index could lie past the end.
    ASSERT_GT(road.size(), texts.size() + 1) << pQuebra;
    EXPECT_EQ(road[0], "name 3") << pQuebra;
    EXPECT_EQ(road[texts.size() + 1], "detail") << pQuebra;
    // The first printed section is already a header, so the name has to be written before any
    // section of the page.
    EXPECT_EQ(session.Host().Of("RepPrintSection").front().Shown("pNomeEmpresa"), "Companhia Três")
        << pQuebra;
  }
}

TEST(GroupHeader, AnEmptyDescriptionKeepsTheBlankAfterTheCode) {
  // With an empty name, the blank that joins it to the code remains. In the last header that blank
  // meets the two before the slash, which gives three blanks after the 0.
  ReportSession session(HeaderRow().estabName("").orgUnitName("").otherCompanyName("").costCentreName(""));
  session.Run();
  EXPECT_THAT(HeaderTexts(session.Host()),
              ElementsAre("Filial: 7 ", "Organograma: 01.02 ", "Outra Empresa: 0   / Centro de Custo: 200 "));
}

TEST(GroupHeader, ABreakHeaderDescribesTheGroupThatStarts) {
  // The second row changes establishment and cost centre but keeps the organisational unit. The
  // unit's header is expected all the same, because a new establishment reopens the groups inside
  // it.
  ReportSession session(
      HeaderRow().next().contract(2).estab(8).estabName("Filial Sul").costCentre(-4).costCentreName("Obras"));
  session.Param("pQuebraPagina", "0");
  session.Run();
  const std::vector<std::string> texts = HeaderTexts(session.Host());
  // Three headers open the page and three follow the break. The check is fatal because the next
  // lines step three places into the vector.
  ASSERT_EQ(texts.size(), 6u);
  // The texts show establishment 8 and cost centre -4, the values of the row that starts the
  // group, not of the one whose footers were just printed.
  EXPECT_THAT(std::vector<std::string>(texts.begin() + 3, texts.end()),
              ElementsAre("Filial: 8 Filial Sul", "Organograma: 01.02 TI",
                          "Outra Empresa: 0 Própria  / Centro de Custo: -4 Obras"));
}

TEST(GroupHeader, NoHeaderFollowsTheFinalFooters) {
  ReportSession session(Rows().next().contract(2).costCentre(2));
  session.Param("pQuebraPagina", "0");
  session.Run();
  const std::vector<int> sections = session.Host().Sections();
  // The last five sections are the second row's detail and the four footers. A header printed
  // after the final row would appear here as a 14.
  EXPECT_THAT(std::vector<int>(sections.end() - 5, sections.end()), ElementsAre(8, 9, 10, 11, 13));
  // With pQuebraPagina "0" neither the break nor the end of the run calls for a page end.
  EXPECT_EQ(session.Host().Count("SetCSLIsPageEnd"), 0);
}

// Two rows; the second differs from the first as the case says. For each pQuebraPagina the road
// between their two detail lines: footers, notice, break headers, page end and the page header.
struct PageCase {
  const char* name;
  Rows rows;
  // The index is the value of pQuebraPagina. An empty text means that the two details follow each
  // other directly.
  std::array<const char*, 6> between;  // pQuebraPagina 0, 1, 2, 3, 4, 5
  // Null until UnderPQuebra fills it in; the test compares it as text and passes it on as a
  // parameter, so a case has to go through that function.
  const char* pQuebra = nullptr;       // the hierarchy's (UnderPQuebra)
};
// gtest names the case in its messages.
void PrintTo(const PageCase& test, std::ostream* out) { *out << test.name; }

class BreakHeaders : public ::testing::TestWithParam<PageCase> {};

TEST_P(BreakHeaders, ReopenGroupsOnTheirPage) {
  const PageCase& test = GetParam();
  // The std::string on the right makes this a comparison of text; two const char pointers would be
  // compared by address.
  const bool orgUnitHierarchy = test.pQuebra == std::string("1");
  // H2 is the establishment's header, H3 the organisational unit's, H4 the accounting location's
  // and H5 the cost centre's. A new page repeats all headers of its hierarchy, whichever group
  // ended.
  const std::string pageHeader = orgUnitHierarchy ? "name1 H2 H3 H5" : "name1 H4 H5";
  // One run for each of the six entries in between; the bounds here and the array's size must
  // change together.
  for (int pQuebraPagina = 0; pQuebraPagina <= 5; ++pQuebraPagina) {
    ReportSession session(test.rows);
    session.Param("pQuebra", test.pQuebra).Param("pQuebraPagina", std::to_string(pQuebraPagina));
    session.Run();

    // Read after the run, so that the final notice is expected with the last row's company. In the
    // Company cases this is 2, while the notice between the details has 1.
    const std::string company = session.Dataset().FieldByName("CodigoEmpresa").AsString();
    // The expected road is the page header, the first detail, the part between, the second detail
    // and the final footers. A cost centre change under pQuebra "1" and pQuebraPagina 4 gives
    // "name1 H2 H3 H5 D F9 page name1 H2 H3 H5 D F9 F10 F11 F13 N1".
    std::string expected = pageHeader + " D ";
    // An empty part is left out together with its blank; otherwise two blanks would stand between
    // the details and the comparison would fail.
    if (*test.between[pQuebraPagina] != '\0') expected += std::string(test.between[pQuebraPagina]) + " ";
    expected += std::string("D ") + (orgUnitHierarchy ? "F9 F10 F11 F13" : "F9 F12 F13") + " N" + company;
    EXPECT_EQ(Compact(PrintedRoad(session.Host())), expected) << "pQuebraPagina " << pQuebraPagina;
  }
}

// The second row is the current one when this returns, so a setter chained to it changes that row
// only and makes the single difference between the two.
Rows Pair() { return Rows().contract(1).next().contract(2); }

// The cases of one hierarchy, each under its pQuebra.
std::vector<PageCase> UnderPQuebra(const char* pQuebra, std::vector<PageCase> cases) {
  for (PageCase& test : cases) test.pQuebra = pQuebra;
  return cases;
}

// A page ends at a cost centre change under 4, at a unit change under 3, at an establishment
// change under 2 and 3, and at a company change under 1 to 5. Footers come before the page end and
// headers after it. "A1" and "a1" count as different units. Under 0 a new company still brings its
// notice and its name, without a page end.
INSTANTIATE_TEST_SUITE_P(
    ByOrgUnit, BreakHeaders,
    ::testing::ValuesIn(UnderPQuebra(
        "1", {PageCase{"EqualKeys", Pair(), {"", "", "", "", "", ""}},
              PageCase{"CostCentre",
                       Pair().costCentre(2),
                       {"F9 H5", "F9 H5", "F9 H5", "F9 H5", "F9 page name1 H2 H3 H5", "F9 H5"}},
              PageCase{"OrgUnit",
                       Pair().orgUnit("02"),
                       {"F9 F10 H3 H5", "F9 F10 H3 H5", "F9 F10 H3 H5", "F9 F10 page name1 H2 H3 H5",
                        "F9 F10 H3 H5", "F9 F10 H3 H5"}},
              PageCase{"OrgUnitLetterCase",
                       Rows().orgUnit("A1").next().contract(2).orgUnit("a1"),
                       {"F9 F10 H3 H5", "F9 F10 H3 H5", "F9 F10 H3 H5", "F9 F10 page name1 H2 H3 H5",
                        "F9 F10 H3 H5", "F9 F10 H3 H5"}},
              // The unit closes with its establishment and reopens under the new one.
              PageCase{"EstablishmentSameOrgUnit",
                       Pair().estab(2),
                       {"F9 F10 F11 H2 H3 H5", "F9 F10 F11 H2 H3 H5", "F9 F10 F11 page name1 H2 H3 H5",
                        "F9 F10 F11 page name1 H2 H3 H5", "F9 F10 F11 H2 H3 H5", "F9 F10 F11 H2 H3 H5"}},
              PageCase{"Company",
                       Pair().company(2),
                       {"F9 F10 F11 F13 N1 name2 H2 H3 H5", "F9 F10 F11 F13 N1 page name2 H2 H3 H5",
                        "F9 F10 F11 F13 N1 page name2 H2 H3 H5", "F9 F10 F11 F13 N1 page name2 H2 H3 H5",
                        "F9 F10 F11 F13 N1 page name2 H2 H3 H5", "F9 F10 F11 F13 N1 page name2 H2 H3 H5"}},
              // No group of this hierarchy ends, yet pQuebraPagina 5 ends the page.
              PageCase{"AccountingLocation",
                       Pair().accountingLocation(2),
                       {"", "", "", "", "", "page name1 H2 H3 H5"}}})),
    [](const auto& info) { return std::string(info.param.name); });

// Groups here close as cost centre, location, company. A new establishment closes the location
// although its code stays the same. A new organisational unit closes no group, yet pQuebraPagina 3
// ends the page; the headers are then repeated without footers, as the sums go on.
INSTANTIATE_TEST_SUITE_P(
    ByLocation, BreakHeaders,
    ::testing::ValuesIn(UnderPQuebra(
        "2", {PageCase{"EqualKeys", Pair(), {"", "", "", "", "", ""}},
              PageCase{"CostCentre",
                       Pair().costCentre(2),
                       {"F9 H5", "F9 H5", "F9 H5", "F9 H5", "F9 page name1 H4 H5", "F9 H5"}},
              // The location's header is printed once, on the new page, not also at the foot of the old one.
              PageCase{"AccountingLocation",
                       Pair().accountingLocation(2),
                       {"F9 F12 H4 H5", "F9 F12 H4 H5", "F9 F12 H4 H5", "F9 F12 H4 H5", "F9 F12 H4 H5",
                        "F9 F12 page name1 H4 H5"}},
              PageCase{"EstablishmentSameLocation",
                       Pair().estab(2),
                       {"F9 F12 H4 H5", "F9 F12 H4 H5", "F9 F12 page name1 H4 H5", "F9 F12 page name1 H4 H5",
                        "F9 F12 H4 H5", "F9 F12 H4 H5"}},
              // Every level closes, though only the company changed.
              PageCase{"CompanySameOtherKeys",
                       Pair().company(2),
                       {"F9 F12 F13 N1 name2 H4 H5", "F9 F12 F13 N1 page name2 H4 H5",
                        "F9 F12 F13 N1 page name2 H4 H5", "F9 F12 F13 N1 page name2 H4 H5",
                        "F9 F12 F13 N1 page name2 H4 H5", "F9 F12 F13 N1 page name2 H4 H5"}},
              PageCase{"OrgUnit", Pair().orgUnit("02"), {"", "", "", "page name1 H4 H5", "", ""}}})),
    [](const auto& info) { return std::string(info.param.name); });

// pNomeEmpresa as each detail line showed it, and every time the run looked a company name up.
struct CompanyNameCase {
  const char* pQuebraPagina;
  std::vector<std::string> names;    // NomeEmpresa calls
  std::vector<std::string> details;  // pNomeEmpresa at each detail
};

TEST(PageHeader, TheCompanyNameChangesAtAPageEndAndAtACompanyChangeWithoutOne) {
  // Three companies; the second has two establishments.
  const Rows rows = Rows().company(1).next().company(2).next().company(2).estab(2).next().company(3);
  // Only under "2" does the change of establishment within company 2 end a page, so only there is
  // name 2 looked up twice. The details show the same names in all four cases.
  for (const CompanyNameCase& test : std::vector<CompanyNameCase>{
           {"0", {"1", "2", "3"}, {"Empresa 1", "Empresa 2", "Empresa 2", "Empresa 3"}},
           {"1", {"1", "2", "3"}, {"Empresa 1", "Empresa 2", "Empresa 2", "Empresa 3"}},
           {"2", {"1", "2", "2", "3"}, {"Empresa 1", "Empresa 2", "Empresa 2", "Empresa 3"}},
           {"4", {"1", "2", "3"}, {"Empresa 1", "Empresa 2", "Empresa 2", "Empresa 3"}},
       }) {
    ReportSession session(rows);
    session.Param("pQuebraPagina", test.pQuebraPagina);
    session.Run();

    std::vector<std::string> names;
    for (const HostCall& call : session.Host().Of("NomeEmpresa")) names.push_back(call.args);
    EXPECT_EQ(names, test.names) << test.pQuebraPagina;
    EXPECT_EQ(session.Host().ShownAt(8, "pNomeEmpresa"), test.details) << test.pQuebraPagina;
    // Every name looked up is shown: pNomeEmpresa is written right after each look-up and at no other time.
    const std::vector<std::string> written = session.Host().Trace({"NomeEmpresa", "SetValues"});
    // Holds, for each write of pNomeEmpresa, the call just before it. Comparing this list with the
    // expected look-ups finds a write without a look-up as well as a look-up whose name is not
    // written.
    std::vector<std::string> nameWrites;
    for (std::size_t i = 0; i < written.size(); ++i) {
      if (written[i].starts_with("SetValues(pNomeEmpresa,")) {
        // The line below reads the entry before this one, which the first entry does not have.
        ASSERT_GT(i, 0u);
        // Cutting at the equals sign drops the returned name and leaves, for example,
        // "NomeEmpresa(2)".
        nameWrites.push_back(written[i - 1].substr(0, written[i - 1].find('=')));
      }
    }
    std::vector<std::string> lookUps;
    for (const std::string& name : test.names) lookUps.push_back("NomeEmpresa(" + name + ")");
    EXPECT_EQ(nameWrites, lookUps) << test.pQuebraPagina;
  }
}

}  // namespace
}  // namespace velmaro::testing
