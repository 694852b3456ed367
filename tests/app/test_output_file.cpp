// Output files appear complete or not at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>

#include "app/output/output_file.h"
#include "host/exception.h"
#include "tests/app/app_test_support.h"

namespace zrw::app::testing {
namespace {

using ::testing::ElementsAre;

TEST(OutputFile, ReplacesTheDestinationOnlyWhenCommitted) {
  ScratchFolder folder;
  WriteFile(folder / "report.txt", "old");
  {
    OutputFile output(folder / "report.txt");
    output.Stream() << "new";
    EXPECT_EQ(ReadFile(folder / "report.txt"), "old");
    output.Commit();
  }
  EXPECT_EQ(ReadFile(folder / "report.txt"), "new");
  EXPECT_THAT(folder.FileNames(), ElementsAre("report.txt"));
}

TEST(OutputFile, LeavesNothingBehindWhenNotCommitted) {
  ScratchFolder folder;
  WriteFile(folder / "report.txt", "old");
  {
    OutputFile output(folder / "report.txt");
    output.Stream() << "half a report";
    output.Stream().flush();
  }
  EXPECT_EQ(ReadFile(folder / "report.txt"), "old");
  EXPECT_THAT(folder.FileNames(), ElementsAre("report.txt"));
}

// Renaming over /dev/null or a pipe would replace the device or the pipe itself: such a destination is
// written in place.
TEST(OutputFile, WritesADestinationThatIsNoRegularFileInPlace) {
  ScratchFolder folder;
  const std::filesystem::path pipe = folder / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  {
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    OutputFile output(pipe);
    output.Stream() << "through";
    output.Commit();
    char text[16] = {};
    EXPECT_EQ(read(reader, text, sizeof text), 7);
    close(reader);
  }
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  EXPECT_THAT(folder.FileNames(), ElementsAre("pipe"));
}

// A run interrupted from outside (Ctrl-C, a kill) ends without its destructors: the signal's handler
// removes the temporary file, and the process still ends by that signal.
TEST(OutputFile, AnInterruptingSignalLeavesNothingBehind) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    ScratchFolder folder;
    WriteFile(folder / "report.txt", "old");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      OutputFile output(folder / "report.txt", OutputFile::Naming::Hidden);
      WriteFile(output.HiddenPath(), "half a report");
      std::raise(signal);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "signal " << signal;
    EXPECT_EQ(ReadFile(folder / "report.txt"), "old");
    EXPECT_THAT(folder.FileNames(), ElementsAre("report.txt")) << "signal " << signal;
  }
}

TEST(OutputFile, AFolderThatDoesNotExistIsAnErrorNamingTheFile) {
  ScratchFolder folder;
  try {
    OutputFile output(folder / "absent" / "report.pdf");
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_THAT(error.Message(), ::testing::StartsWith("Cannot write the output file '" +
                                                       (folder / "absent" / "report.pdf").string() + "': "));
  }
}

}  // namespace
}  // namespace zrw::app::testing
