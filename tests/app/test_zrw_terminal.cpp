// What `zrw print` shows on a terminal while it works, with standard error on a pseudo-terminal: a
// line for the report's query while it runs, then the printing bar; nothing of the kind on a file or
// under --quiet, and the report the same either way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/app/app_test_support.h"

namespace zrw::app::testing {
namespace {

using ::testing::HasSubstr;

// The report's query made to take some hundred thousand steps of SQLite's machine, many times the
// interval at which SQLite lets zrw show that a query runs, so that the line is shown however fast
// the machine.
constexpr std::string_view kSlowCondition =
    "\n where (with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000)"
    " select count(*) from n) = 100000\n   and Compet";

struct TerminalRun {
  ZrwRun run;
  std::string terminal;  // what zrw wrote on the terminal (its standard error)
};

// Runs zrw as ZrwFolder::Zrw does, with standard error on a pseudo-terminal of 100 columns that passes the
// bytes as written (no line-ending translation).
TerminalRun RunOnTerminal(const std::vector<std::string>& arguments, const ZrwFolder& folder) {
  termios raw{};
  cfmakeraw(&raw);
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 100;
  int controller = -1;
  int terminal = -1;
  if (openpty(&controller, &terminal, nullptr, &raw, &size) != 0)
    throw std::runtime_error("cannot open a pty");
  TerminalRun result;
  ZrwRunHooks hooks;
  hooks.beforeExec = [&] {
    dup2(terminal, STDERR_FILENO);
    close(terminal);
    close(controller);
  };
  hooks.whileRunning = [&](pid_t) {
    close(terminal);
    // Read until zrw has closed its end: then the read fails (EIO) or gives nothing.
    char buffer[4096];
    for (;;) {
      const ssize_t got = read(controller, buffer, sizeof buffer);
      if (got > 0) {
        result.terminal.append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        break;
      }
    }
  };
  result.run = folder.Zrw(arguments, "C", hooks);
  close(controller);
  return result;
}

class ZrwTerminalTest : public ZrwTest {
 protected:
  void SetUp() override {
    folder_.AddTinyDatabase();
    WriteFile(folder_ / "report.toml",
              Edited(ReadFile(Example("provisao-ferias/report.toml")), "\n where Compet", kSlowCondition));
  }

  std::vector<std::string> Print(std::vector<std::string> options = {}) const {
    std::vector<std::string> arguments{"print", "report.toml", "--db", "tiny.sqlite"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
  }
};

TEST_F(ZrwTerminalTest, OnATerminalTheQueryShowsItsTimeAndThenThePrintingItsBar) {
  const TerminalRun shown = RunOnTerminal(Print(), folder_);
  EXPECT_EQ(shown.run.status, 0) << shown.terminal;
  EXPECT_EQ(shown.run.out, ReadFile(TestData("tiny/expected.txt")));
  // Each line redrawn in place, cleared to its end; the query's line ends before the bar begins.
  const auto querying = shown.terminal.find("\rQuerying 00:0");
  const auto printing = shown.terminal.find("\rPrinting [");
  ASSERT_NE(querying, std::string::npos) << shown.terminal;
  ASSERT_NE(printing, std::string::npos) << shown.terminal;
  EXPECT_LT(querying, printing);
  EXPECT_THAT(shown.terminal.substr(querying, printing - querying), ::testing::EndsWith("\x1b[K\n"));
  EXPECT_THAT(shown.terminal, HasSubstr(" 100% 5/5"));
  // Five rows are too few for a sound estimate: the time left is never guessed, the whole time is said.
  EXPECT_THAT(shown.terminal, ::testing::Not(HasSubstr(" left")));
  EXPECT_THAT(shown.terminal, HasSubstr(" in all"));
}

TEST_F(ZrwTerminalTest, OnAFileOrUnderQuietNothingOfItIsShown) {
  const ZrwRun onFile = Zrw(Print());
  EXPECT_EQ(onFile.status, 0);
  EXPECT_EQ(onFile.err, "");
  EXPECT_EQ(onFile.out, ReadFile(TestData("tiny/expected.txt")));

  const TerminalRun quiet = RunOnTerminal(Print({"--quiet"}), folder_);
  EXPECT_EQ(quiet.run.status, 0);
  EXPECT_EQ(quiet.terminal, "");
  EXPECT_EQ(quiet.run.out, ReadFile(TestData("tiny/expected.txt")));
}

}  // namespace
}  // namespace zrw::app::testing
