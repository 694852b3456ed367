// Output files appear complete or not at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "app/output_file.h"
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
    WriteFile(output.TemporaryPath(), "new");
    EXPECT_EQ(output.TemporaryPath().parent_path(), folder.Path());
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
    WriteFile(output.TemporaryPath(), "half a repo");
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
    OutputFile output(pipe);
    EXPECT_EQ(output.TemporaryPath(), pipe);
    output.Commit();
  }
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  EXPECT_THAT(folder.FileNames(), ElementsAre("pipe"));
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
