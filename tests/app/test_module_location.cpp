// Where a report definition's module is: a bare name beside zrw, found through the link the system
// keeps to the running executable, or beside the definition where there is no such link; a path
// relative to the definition. Never in the working folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/modules/module_loader.h"
#include "tests/app/app_test_support.h"
#include "tests/runtime/error_of.h"

namespace zrw::app::testing {
namespace {

using std::filesystem::path;

TEST(ExecutableFolder, IsTheFolderOfWhatTheLinkToTheExecutablePointsTo) {
  EXPECT_TRUE(std::filesystem::equivalent(port::ExecutableFolder(), path(ZRW_BINARY).parent_path()));
  const ScratchFolder folder;
  std::filesystem::create_symlink("/opt/zrw/bin/zrw", folder / "exe");
  EXPECT_EQ(port::FolderLinkedBy(folder / "exe"), path("/opt/zrw/bin"));
  // As without /proc.
  EXPECT_EQ(port::FolderLinkedBy(folder / "missing"), path());
}

struct LocationCase {
  const char* name;
  std::string module;
  path definitionFolder;
  path zrwFolder;
  path expected;
};

class ModuleLocationTest : public ::testing::TestWithParam<LocationCase> {};

TEST_P(ModuleLocationTest, Is) {
  const LocationCase& location = GetParam();
  EXPECT_EQ(ModuleLocation(location.module, location.definitionFolder, location.zrwFolder),
            location.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ModuleLocationTest,
    ::testing::Values(LocationCase{"BareNameBesideZrw", "velmaro", "/reports", "/opt/zrw/bin",
                                   "/opt/zrw/bin/libvelmaro.so"},
                      LocationCase{"BareNameWithoutZrwsFolderBesideTheDefinition", "velmaro", "/reports", "",
                                   "/reports/libvelmaro.so"},
                      LocationCase{"BareNameBesideADefinitionGivenByARelativePath", "velmaro", "reports", "",
                                   "reports/libvelmaro.so"},
                      LocationCase{"PathRelativeToTheDefinition", "lib/libvelmaro.so", "/reports",
                                   "/opt/zrw/bin", "/reports/lib/libvelmaro.so"},
                      // Ending in .so it is a file name, not looked up on the library path.
                      LocationCase{"FileNameBesideTheDefinition", "velmaro.so", "/reports", "/opt/zrw/bin",
                                   "/reports/velmaro.so"},
                      LocationCase{"AnyFileNameBesideTheDefinition", "README.md", "/reports", "/opt/zrw/bin",
                                   "/reports/README.md"},
                      LocationCase{"AbsolutePath", "/modules/libvelmaro.so", "/reports", "/opt/zrw/bin",
                                   "/modules/libvelmaro.so"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without zrw's folder and without a definition's (zrw inspect, or a definition named without a
// folder), a bare name is refused rather than looked for in the working folder.
TEST(ModuleLocation, OfABareNameWithNoFolderToLookInIsRefused) {
  EXPECT_EQ(ErrorOf([] { ModuleLocation("velmaro", path(), path()); }),
            "zrw cannot find its own folder, where the module 'velmaro' would be: give the module's path.");
  EXPECT_EQ(ModuleLocation("velmaro", path(), "/opt/zrw/bin"), path("/opt/zrw/bin/libvelmaro.so"));
}

// An installed zrw has its modules in a folder of their own; the build tree's, beside zrw, come first.
TEST(ModuleLocation, OfABareNameIsTheInstalledModulesFolderWhenOnlyItHasTheModule) {
  const ScratchFolder prefix;
  const path bin = prefix / "bin";
  const path installed = (bin / ZRW_BIN_TO_MODULES / "libvelmaro.so").lexically_normal();
  std::filesystem::create_directories(installed.parent_path());
  std::filesystem::create_directories(bin);
  EXPECT_EQ(ModuleLocation("velmaro", "/reports", bin), bin / "libvelmaro.so");
  std::ofstream(installed).put('\n');
  EXPECT_EQ(ModuleLocation("velmaro", "/reports", bin), installed);
  std::ofstream(bin / "libvelmaro.so").put('\n');
  EXPECT_EQ(ModuleLocation("velmaro", "/reports", bin), bin / "libvelmaro.so");
}

}  // namespace
}  // namespace zrw::app::testing
