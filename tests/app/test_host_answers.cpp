// The test switches: --section-false N=K and N=always, --stop-at K.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/run/host_answers.h"

namespace zrw::app::testing {
namespace {

// Puts the same question to one HostAnswers object several times and returns the answers in order,
// so a test can see a rule wear off call by call. The object is taken by non-const reference and
// carries its count from one call to the next. The other tests check the stop position and the
// parsing of the rule's text.
std::vector<bool> Answers(HostAnswers& answers, int section, int calls) {
  std::vector<bool> result;
  for (int i = 0; i < calls; ++i) result.push_back(answers.PrintSection(section));
  return result;
}

TEST(HostAnswers, RefusesTheFirstKCallsOfItsSectionOnly) {
  HostAnswers answers(std::nullopt, {SectionFalseRule::Parse("14=2"), SectionFalseRule::Parse("9=always")});
  // "14=2" refuses two calls, and the third and fourth are accepted.
  EXPECT_THAT(Answers(answers, 14, 4), ::testing::ElementsAre(false, false, true, true));
  EXPECT_THAT(Answers(answers, 9, 3), ::testing::ElementsAre(false, false, false));
  EXPECT_THAT(Answers(answers, 8, 2), ::testing::ElementsAre(true, true));
}

TEST(HostAnswers, WithoutSwitchesPrintsEverythingAndNeverStops) {
  HostAnswers answers;
  EXPECT_THAT(Answers(answers, 14, 2), ::testing::ElementsAre(true, true));
  EXPECT_FALSE(answers.StopAt(1));
}

TEST(HostAnswers, StopsAtThatPositionAlone) {
  const HostAnswers answers(2, {});
  EXPECT_FALSE(answers.StopAt(1));
  EXPECT_TRUE(answers.StopAt(2));
  // The position must be equal to the given one; a later one does not stop.
  EXPECT_FALSE(answers.StopAt(3));
}

TEST(SectionFalseRule, ReadsBothForms) {
  const SectionFalseRule counted = SectionFalseRule::Parse("15=3");
  EXPECT_EQ(counted.section, 15);
  EXPECT_EQ(counted.calls, 3);
  const SectionFalseRule always = SectionFalseRule::Parse("8=always");
  EXPECT_EQ(always.section, 8);
  // No number of calls stands for "always".
  EXPECT_FALSE(always.calls.has_value());
}

TEST(SectionFalseRule, RejectsAnythingElseNamingTheText) {
  // Covers a missing sign or side, text for a number, values below 1, trailing characters and
  // another letter case.
  for (const char* text : {"14", "=3", "14=", "x=1", "14=-1", "14=0", "0=1", "14=1x", "14=ALWAYS", "-1=2"}) {
    try {
      SectionFalseRule::Parse(text);
      // Not fatal, so the remaining texts are still tried.
      ADD_FAILURE() << "accepted " << text;
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(
          std::string(error.what()),
          std::string("'") + text +
              "' is not N=K or N=always (a section number and a number of calls, both from 1); type, for "
              "example, --section-false 8=1.");
    }
  }
}

}  // namespace
}  // namespace zrw::app::testing
