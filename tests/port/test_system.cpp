// The port's calls on the system: a library loaded and its exports read from its file, new temporary
// files, the executable's folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "port/executable_folder.h"
#include "port/exported_names.h"
#include "port/failure.h"
#include "port/shared_library.h"
#include "port/temporary_file.h"

namespace zrw::port {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

const std::filesystem::path kModule(VELMARO_MODULE_PATH);

// A file of the test's own in the temporary folder, removed with the object.
class ScratchFile {
 public:
  explicit ScratchFile(const std::string& content) : path_(NewTemporaryFile("zrw-port-test-", ".bin")) {
    // The stream is a temporary that closes at the end of this statement, so the content is in the
    // file before a test uses the path. Binary mode keeps Windows from altering line-end bytes in
    // copied module data.
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~ScratchFile() { std::filesystem::remove(path_); }
  // A copy would hold the same path, and the first of the two to go would remove the file under
  // the other.
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string ModuleBytes() {
  std::ifstream in(kModule, std::ios::binary);
  // Stream buffer iterators deliver each byte as it stands, whitespace included.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ExportsFailure::Kind FailureOf(const std::filesystem::path& path) {
  try {
    ExportedNames(path);
  } catch (const ExportsFailure& failure) {
    return failure.What();
  }
  // Reading without an error is itself the failure. The value returned next only completes the
  // function, as the test has already been marked as failed.
  ADD_FAILURE() << "The exports of '" << path.string() << "' were read.";
  return {};
}

TEST(ExportedNames, AreTheModulesTwoEntryPointsAndNothingElse) {
  // ElementsAre also fixes the order, so ClassDll must come first.
  EXPECT_THAT(ExportedNames(kModule), ElementsAre("ClassDll", "Imprimir"));
}

TEST(ExportedNames, AreRefusedForWhatIsNoLibraryOfThisKind) {
  using Kind = ExportsFailure::Kind;
  // The added 512 characters make the file fail on its content. A short text could be reported as
  // truncated instead.
  const ScratchFile text("not a library, though long enough to hold the headers of one: " + std::string(512, '.'));
  const ScratchFile empty("");
  // A genuine beginning that breaks off after 512 bytes must count as truncated, not as another
  // kind of file.
  const ScratchFile firstBytes(ModuleBytes().substr(0, 512));
  EXPECT_EQ(FailureOf(text.Path()), Kind::NotSharedLibrary);
  EXPECT_EQ(FailureOf(empty.Path()), Kind::Truncated);
  EXPECT_EQ(FailureOf(firstBytes.Path()), Kind::Truncated);
  EXPECT_EQ(FailureOf(text.Path().parent_path() / "zrw-port-test-missing.bin"), Kind::CannotOpen);
}

TEST(SharedLibrary, ResolvesWhatTheLibraryExportsAndNothingElse) {
  const SharedLibrary library(kModule);
  EXPECT_NE(library.Symbol("Imprimir"), nullptr);
  EXPECT_NE(library.Symbol("ClassDll"), nullptr);
  // An unknown name gives a null pointer, not an exception.
  EXPECT_EQ(library.Symbol("FClassDll"), nullptr);
}

TEST(SharedLibrary, ThatCannotLoadRaisesTheSystemsReason) {
  const ScratchFile text("not a library");
  try {
    const SharedLibrary library(text.Path());
    ADD_FAILURE() << "A text file loaded as a library.";
  } catch (const Failure& failure) {
    // The wording comes from the system and varies, so the test asks only that there is some.
    EXPECT_THAT(std::string(failure.what()), Not(IsEmpty()));
  }
}

TEST(NewTemporaryFile, IsANewEmptyFileNamedByStemAndExtension) {
  const std::filesystem::path first = NewTemporaryFile("zrw-port-test-", ".sqlite");
  const std::filesystem::path second = NewTemporaryFile("zrw-port-test-", ".sqlite");
  // The same stem and extension must still give two different files.
  EXPECT_NE(first, second);
  for (const std::filesystem::path& path : {first, second}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    EXPECT_TRUE(path.filename().string().starts_with("zrw-port-test-"));
    EXPECT_EQ(path.extension(), ".sqlite");
    EXPECT_EQ(path, std::filesystem::temp_directory_path() / path.filename());
    // No ScratchFile owns these two, so the test removes them itself.
    std::filesystem::remove(path);
  }
}

TEST(ExecutableFolder, IsWhereTheBuildPutsTheTestsBesideTheModule) {
  // Compares the folders on disk and not their spelling, so a link or a relative path still
  // matches.
  EXPECT_TRUE(std::filesystem::equivalent(ExecutableFolder(), kModule.parent_path()));
}

}  // namespace
}  // namespace zrw::port
