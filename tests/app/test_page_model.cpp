// Pages: a page ends when the report ends it or when its body is full; a section's lines stay
// together; a group header line never stands last on a page; every page has its band, with the values
// of the moment it started and the page count.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/layout/page_model.h"
#include "app/run/paged_layout.h"

namespace zrw::app::testing {
namespace {

using ::testing::ElementsAre;

constexpr int kDetail = 8;
constexpr int kFooter = 9;
constexpr int kGroupHeader = 14;  // the one section that keeps with the next

// The company the band shows; the test changes it as a report would.
class Company : public FieldSource {
 public:
  std::string Text(const TemplateField&) const override { return name; }
  std::string name = "A";
};

// Each page as its band lines and its body texts.
std::vector<std::vector<std::string>> PageTexts(const std::vector<Page>& pages) {
  std::vector<std::vector<std::string>> result;
  for (const Page& page : pages) {
    std::vector<std::string> texts = page.header;
    for (const BodyLine& line : page.body) texts.push_back(line.text);
    result.push_back(texts);
  }
  return result;
}

class PageModelTest : public ::testing::Test {
 protected:
  explicit PageModelTest(int lines = 3)
      : pages_(lines, {kGroupHeader}, [this] { return band_.Capture(company_); }) {}

  void Line(int section, std::string text) { pages_.AddSection(section, {std::move(text)}); }

  std::vector<std::vector<std::string>> Pages() { return PageTexts(pages_.Finish(band_)); }

  Company company_;
  PageBand band_{Template::Parse("{pNomeEmpresa} {page.number}/{page.count}")};
  PageModel pages_;
};

TEST_F(PageModelTest, AFullBodyEndsThePage) {
  for (const char* text : {"1", "2", "3", "4", "5", "6", "7"}) Line(kDetail, text);
  EXPECT_THAT(Pages(), ElementsAre(ElementsAre("A 1/3", "1", "2", "3"), ElementsAre("A 2/3", "4", "5", "6"),
                                   ElementsAre("A 3/3", "7")));
}

TEST_F(PageModelTest, TheReportEndsAPageAndEndingAnEmptyPageDoesNothing) {
  pages_.EndPage();
  Line(kDetail, "1");
  pages_.EndPage();
  pages_.EndPage();
  company_.name = "B";
  Line(kDetail, "2");
  EXPECT_THAT(Pages(), ElementsAre(ElementsAre("A 1/2", "1"), ElementsAre("B 2/2", "2")));
}

TEST_F(PageModelTest, TheBandShowsTheValuesOfWhenItsPageStarted) {
  Line(kDetail, "1");
  company_.name = "B";  // set while page 1 goes on: page 1 keeps A
  Line(kDetail, "2");
  Line(kDetail, "3");
  Line(kDetail, "4");
  EXPECT_THAT(Pages(), ElementsAre(ElementsAre("A 1/2", "1", "2", "3"), ElementsAre("B 2/2", "4")));
}

TEST_F(PageModelTest, TheLinesOfASectionStayTogetherWhenTheyFitOnAPage) {
  Line(kDetail, "1");
  Line(kDetail, "2");
  pages_.AddSection(kFooter, {"total", "sums"});
  pages_.AddSection(kFooter, {"a", "b", "c", "d"});  // longer than a page: it runs on where it is
  EXPECT_THAT(Pages(), ElementsAre(ElementsAre("A 1/3", "1", "2"), ElementsAre("A 2/3", "total", "sums", "a"),
                                   ElementsAre("A 3/3", "b", "c", "d")));
}

TEST_F(PageModelTest, AGroupHeaderLineMovesToTheNextPageWithTheLinesItIntroduces) {
  Line(kDetail, "1");
  Line(kGroupHeader, "Filial: 2");
  Line(kGroupHeader, "Organograma: 01");  // the page is full with two headers last
  Line(kDetail, "2");
  EXPECT_THAT(Pages(), ElementsAre(ElementsAre("A 1/2", "1"),
                                   ElementsAre("A 2/2", "Filial: 2", "Organograma: 01", "2")));
}

TEST_F(PageModelTest, AGroupHeaderLineBeforeAPageEndMovesToo) {
  Line(kDetail, "1");
  Line(kGroupHeader, "Filial: 2");
  pages_.EndPage();
  Line(kDetail, "2");
  EXPECT_THAT(Pages(), ElementsAre(ElementsAre("A 1/2", "1"), ElementsAre("A 2/2", "Filial: 2", "2")));
}

TEST_F(PageModelTest, APageOfHeadersAloneKeepsThem) {
  for (const char* text : {"h1", "h2", "h3"}) Line(kGroupHeader, text);
  Line(kDetail, "1");
  EXPECT_THAT(Pages(), ElementsAre(ElementsAre("A 1/2", "h1", "h2", "h3"), ElementsAre("A 2/2", "1")));
}

TEST_F(PageModelTest, AReportThatPrintedNothingHasOnePageWithItsBand) {
  pages_.AddSection(kDetail, {});
  EXPECT_THAT(Pages(), ElementsAre(ElementsAre("A 1/1")));
}

// Four lines a page; the group header section continues, and the headings head detail lines only.
class ContinuedPagesTest : public ::testing::Test {
 protected:
  ContinuedPagesTest()
      : pages_(4, {}, [this] { return band_.Capture(company_); }, Continuation{kGroupHeader, " (cont.)", {}}) {}

  void Line(int section, std::string text) { pages_.AddSection(section, {std::move(text)}); }

  std::vector<std::vector<std::string>> Pages() { return PageTexts(pages_.Finish(band_)); }

  Company company_;
  PageBand band_{Template::Parse("{pNomeEmpresa} {page.number}"), Template::Parse("cols"), {kDetail}};
  PageModel pages_;
};

TEST_F(ContinuedPagesTest, APageTheHostStartsInsideAGroupRepeatsItsLastHeadersMarked) {
  Line(kGroupHeader, "old");
  Line(kDetail, "0");
  Line(kGroupHeader, "g1");
  Line(kGroupHeader, "g2");
  Line(kDetail, "1");
  Line(kFooter, "total");
  EXPECT_THAT(Pages(), ElementsAre(ElementsAre("A 1", "cols", "old", "0", "g1", "g2"),
                                   ElementsAre("A 2", "cols", "g1 (cont.)", "g2 (cont.)", "1", "total")));
}

TEST_F(ContinuedPagesTest, APageTheReportEndsOrThatOpensWithHeadersIsNotContinued) {
  Line(kGroupHeader, "g1");
  Line(kDetail, "1");
  pages_.EndPage();
  Line(kDetail, "2");
  Line(kDetail, "3");
  Line(kDetail, "4");
  Line(kDetail, "5");
  Line(kGroupHeader, "g2");
  EXPECT_THAT(Pages(), ElementsAre(ElementsAre("A 1", "cols", "g1", "1"), ElementsAre("A 2", "cols", "2", "3", "4", "5"),
                                   ElementsAre("A 3", "g2")));
}

TEST_F(ContinuedPagesTest, TheHeadingsStandOnlyOnPagesWithTheLinesTheyHead) {
  Line(kFooter, "t1");
  pages_.EndPage();
  Line(kDetail, "1");
  EXPECT_THAT(Pages(), ElementsAre(ElementsAre("A 1", "t1"), ElementsAre("A 2", "cols", "1")));
}

// Six lines a page; each footer closes the innermost group, as a control-break report prints them.
class NestedGroupPagesTest : public ::testing::Test {
 protected:
  NestedGroupPagesTest()
      : pages_(6, {kGroupHeader}, [this] { return band_.Capture(company_); },
               Continuation{kGroupHeader, " (cont.)", {kFooter, kUnitFooter}}) {}

  // Each text printed as one section of its own.
  void Lines(int section, std::initializer_list<const char*> texts) {
    for (const char* text : texts) pages_.AddSection(section, {text});
  }

  // Each page's body texts.
  std::vector<std::vector<std::string>> Bodies() {
    std::vector<std::vector<std::string>> result;
    for (const Page& page : pages_.Finish(band_)) {
      std::vector<std::string>& texts = result.emplace_back();
      for (const BodyLine& line : page.body) texts.push_back(line.text);
    }
    return result;
  }

  static constexpr int kUnitFooter = 10;
  static constexpr int kCompanyFooter = 13;  // the company has no heading line
  Company company_;
  PageBand band_{Template::Parse("{pNomeEmpresa}")};
  PageModel pages_;
};

TEST_F(NestedGroupPagesTest, AFullPageRepeatsTheHeadingsOfEveryGroupStillOpen) {
  Lines(kGroupHeader, {"unit 1", "centre 1"});
  Lines(kDetail, {"1"});
  Lines(kFooter, {"total centre 1"});
  Lines(kGroupHeader, {"centre 2"});  // the unit goes on: only the centre is new
  Lines(kDetail, {"2", "3"});
  EXPECT_THAT(Bodies(), ElementsAre(ElementsAre("unit 1", "centre 1", "1", "total centre 1", "centre 2", "2"),
                                    ElementsAre("unit 1 (cont.)", "centre 2 (cont.)", "3")));
}

TEST_F(NestedGroupPagesTest, APageAfterTheGroupsClosedRepeatsNoHeading) {
  Lines(kGroupHeader, {"unit 1", "centre 1"});
  Lines(kDetail, {"1", "2"});
  Lines(kFooter, {"total centre 1"});
  Lines(kUnitFooter, {"total unit 1"});
  Lines(kCompanyFooter, {"total company"});  // on a page of its own: no group of the unit is open
  EXPECT_THAT(Bodies(), ElementsAre(ElementsAre("unit 1", "centre 1", "1", "2", "total centre 1", "total unit 1"),
                                    ElementsAre("total company")));
}

TEST_F(NestedGroupPagesTest, AFooterOnTheNextPageStandsUnderItsGroupsHeadings) {
  Lines(kGroupHeader, {"unit 1", "centre 1"});
  Lines(kDetail, {"1", "2", "3", "4"});
  Lines(kFooter, {"total centre 1"});
  Lines(kUnitFooter, {"total unit 1"});
  EXPECT_THAT(Bodies(), ElementsAre(ElementsAre("unit 1", "centre 1", "1", "2", "3", "4"),
                                    ElementsAre("unit 1 (cont.)", "centre 1 (cont.)", "total centre 1", "total unit 1")));
}

TEST_F(NestedGroupPagesTest, HeadingsCarriedToTheNextPageFollowTheGroupsTheyOpenIn) {
  Lines(kGroupHeader, {"unit 1", "centre 1"});
  Lines(kDetail, {"1", "2", "3"});
  Lines(kFooter, {"total centre 1"});
  Lines(kGroupHeader, {"centre 2"});  // last on the full page: it moves on, under the unit it opens in
  Lines(kDetail, {"4"});
  EXPECT_THAT(Bodies(), ElementsAre(ElementsAre("unit 1", "centre 1", "1", "2", "3", "total centre 1"),
                                    ElementsAre("unit 1 (cont.)", "centre 2", "4")));
}

TEST_F(NestedGroupPagesTest, AFooterThatWentUnprintedLeavesNoStaleHeading) {
  Lines(kGroupHeader, {"unit 1", "centre 1"});
  Lines(kDetail, {"1"});
  Lines(kGroupHeader, {"centre 2"});  // the host printed no footer for centre 1
  Lines(kDetail, {"2", "3", "4"});
  EXPECT_THAT(Bodies(), ElementsAre(ElementsAre("unit 1", "centre 1", "1", "centre 2", "2", "3"),
                                    ElementsAre("unit 1 (cont.)", "centre 2 (cont.)", "4")));
}

TEST_F(NestedGroupPagesTest, APageTheReportEndsStartsTheGroupsAfresh) {
  Lines(kGroupHeader, {"unit 1", "centre 1"});
  Lines(kDetail, {"1"});
  Lines(kFooter, {"total centre 1"});
  pages_.EndPage();
  Lines(kGroupHeader, {"unit 1", "centre 2"});  // the report's own page header
  Lines(kDetail, {"2", "3", "4", "5", "6"});
  EXPECT_THAT(Bodies(), ElementsAre(ElementsAre("unit 1", "centre 1", "1", "total centre 1"),
                                    ElementsAre("unit 1", "centre 2", "2", "3", "4", "5"),
                                    ElementsAre("unit 1 (cont.)", "centre 2 (cont.)", "6")));
}

}  // namespace
}  // namespace zrw::app::testing
