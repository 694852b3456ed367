// The outline: groups known by their closing footers, each opening the page of its first line, the
// groups closed inside one under it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/layout/outline.h"

namespace zrw::app::testing {
namespace {

using ::testing::ElementsAre;

TEST(Outline, GroupsOpenThePageOfTheirFirstLineAndNestUnderTheirParent) {
  OutlineBuilder outline(2);
  outline.Line(1);
  outline.Line(2);
  outline.Close(2, "Filial 1");
  outline.Line(2);  // the next establishment starts on the page where the last one ended
  outline.Line(3);
  outline.Close(2, "Filial 2");
  outline.Close(1, "Empresa A");
  outline.Line(4);
  outline.Close(2, "Filial 1");
  outline.Close(1, "Empresa B");
  EXPECT_THAT(outline.Finish(),
              ElementsAre(OutlineEntry{"Empresa A", 1, {{"Filial 1", 1, {}}, {"Filial 2", 2, {}}}},
                          OutlineEntry{"Empresa B", 4, {{"Filial 1", 4, {}}}}));
}

TEST(Outline, GroupsLeftOpenOrUndeclaredLevelsLoseNothing) {
  OutlineBuilder outline(2);
  outline.Line(1);
  outline.Close(2, "Filial 1");  // no company closes it: it stands at the top
  outline.Close(3, "ignored");   // no such level
  EXPECT_THAT(outline.Finish(), ElementsAre(OutlineEntry{"Filial 1", 1, {}}));
}

// A notice printed after its company's footer stands under that company; a mark inside an open group
// waits for it like a closed group; a grand total after every company stands at the top.
TEST(Outline, MarksStandUnderTheGroupTheyBelongTo) {
  OutlineBuilder outline(2);
  outline.Line(1);
  outline.Close(2, "Filial 1");
  outline.Close(1, "Empresa A");
  outline.Mark(2, "Transferidos", 2, true);
  outline.Line(3);
  outline.Mark(2, "Aviso", 3, false);
  outline.Line(4);
  outline.Close(2, "Filial 1");
  outline.Close(1, "Empresa B");
  outline.Mark(1, "Total Geral", 5, false);
  EXPECT_THAT(outline.Finish(),
              ElementsAre(OutlineEntry{"Empresa A", 1, {{"Filial 1", 1, {}}, {"Transferidos", 2, {}}}},
                          OutlineEntry{"Empresa B", 3, {{"Aviso", 3, {}}, {"Filial 1", 3, {}}}},
                          OutlineEntry{"Total Geral", 5, {}}));
}

}  // namespace
}  // namespace zrw::app::testing
