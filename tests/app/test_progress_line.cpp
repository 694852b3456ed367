// The progress bar's line: rows done of the total, the rate and the time left, within the terminal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <cstdlib>

#include <fmt/format.h>

#include "app/i18n/messages.h"
#include "app/layout/template.h"
#include "app/run/progress_bar.h"
#include "tests/app/app_test_support.h"

namespace zrw::app::testing {
namespace {

using namespace std::chrono_literals;

TEST(ProgressLine, ShowsTheRowsTheRateAndTheTimeLeft) {
  const std::string line = ProgressLine("Printing", 450'000, 1'000'000, 1.5s, 100);
  EXPECT_EQ(
      line,
      "Printing [################.....................]  45% 450,000/1,000,000  300,000 rows/s  00:02 left");
  EXPECT_EQ(DisplayWidth(line), 100U - 1);
}

TEST(ProgressLine, AtTheEndShowsTheWholeTime) {
  EXPECT_THAT(ProgressLine("Writing", 300, 300, 75s, 80),
              ::testing::EndsWith("100% 300/300  4 rows/s  01:15 in all"));
}

TEST(ProgressLine, BeforeAnyTimeHasPassedShowsNoRate) {
  EXPECT_THAT(ProgressLine("Printing", 0, 10, 0s, 60), ::testing::EndsWith("]   0% 0/10"));
}

// The first row of a long run after a few milliseconds would promise hours: no rate nor time left
// until a second has passed and a hundred rows and a hundredth of the total are done.
TEST(ProgressLine, EstimatesNothingUntilItCanBeSound) {
  struct Early {
    long long done;
    long long total;
    std::chrono::duration<double> elapsed;
  };
  for (const Early& early : {Early{1, 100'000, 29ms}, Early{999, 100'000, 5s}, Early{99, 200, 5s},
                             Early{50'000, 100'000, 900ms}}) {
    EXPECT_THAT(ProgressLine("Printing", early.done, early.total, early.elapsed, 100),
                ::testing::EndsWith(fmt::format("/{}", GroupedNumber(early.total))))
        << early.done;
  }
  EXPECT_THAT(ProgressLine("Printing", 1'000, 100'000, 1s, 100), ::testing::EndsWith("1,000 rows/s  01:39 left"));
}

TEST(ProgressBar, ThatIsNotEnabledDrawsNothing) {
  std::FILE* out = std::tmpfile();
  {
    ProgressBar bar(out, false, "Printing");
    bar.Update(1, 2);
    bar.Finish();
  }
  EXPECT_EQ(std::ftell(out), 0);
  std::fclose(out);
}

TEST(ProgressBar, ThatIsEnabledDrawsOneLineAndEndsIt) {
  std::FILE* out = std::tmpfile();
  {
    ProgressBar bar(out, true, "Printing");
    bar.Update(1, 2);
    bar.Update(2, 2);  // within the redraw interval: drawn by Finish
    bar.Finish();
  }
  std::rewind(out);
  char buffer[512] = {};
  const std::size_t size = std::fread(buffer, 1, sizeof buffer - 1, out);
  std::fclose(out);
  const std::string text(buffer, size);
  EXPECT_THAT(text, ::testing::StartsWith("\rPrinting ["));
  EXPECT_THAT(text, ::testing::HasSubstr(" 100% 2/2"));
  EXPECT_THAT(text, ::testing::EndsWith("\n"));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

// The catalog of the messages in use under LANG=`language` for the length of the object, as zrw sets
// it up; English again afterwards.
class MessagesIn {
 public:
  explicit MessagesIn(const char* language) { Use(language); }
  ~MessagesIn() { Use("C"); }
  MessagesIn(const MessagesIn&) = delete;
  MessagesIn& operator=(const MessagesIn&) = delete;

 private:
  static void Use(const char* language) {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(variable);
    setenv("LANG", language, 1);
    UseMessageCatalog(std::filesystem::path(ZRW_BINARY).parent_path().parent_path() / "share" / "locale");
  }
};

TEST(ProgressLine, InPortugueseGroupsTheNumbersWithPoints) {
  const MessagesIn portuguese("pt_BR.UTF-8");
  const std::string line = ProgressLine(Tr("Printing"), 450'000, 1'000'000, 1.5s, 100);
  EXPECT_THAT(line, ::testing::StartsWith("Imprimindo [###"));
  EXPECT_THAT(line, ::testing::EndsWith("]  45% 450.000/1.000.000  300.000 linhas/s  faltam 00:02"));
  EXPECT_EQ(DisplayWidth(line), 100U - 1);
  EXPECT_THAT(ProgressLine("", 300, 300, 75s, 80), ::testing::EndsWith("100% 300/300  4 linhas/s  01:15 no total"));
}

TEST(ProgressLine, UnderTheCLocaleIsEnglishWithCommas) {
  const MessagesIn english("C");
  EXPECT_THAT(ProgressLine(Tr("Printing"), 1'234, 5'000, 1s, 100),
              ::testing::EndsWith("]  24% 1,234/5,000  1,234 rows/s  00:03 left"));
}

}  // namespace
}  // namespace zrw::app::testing
