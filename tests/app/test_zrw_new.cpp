// `zrw new`: a new report's folder with its names filled in, whose definition zrw reads; a name that
// cannot name a report, a folder already there and a missing parent folder are refused with exit
// status 2, leaving everything as it was. (tests/install/new_report.sh builds and runs what it writes.)
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/app/app_test_support.h"

namespace zrw::app::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using ZrwNewTest = ZrwTest;

TEST_F(ZrwNewTest, WritesTheReportsFolderWithItsNamesFilledIn) {
  const ZrwRun run = Zrw({"new", "folha-mensal"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, ::testing::StartsWith("Wrote the report folha-mensal in folha-mensal: report.toml, "
                                             "CMakeLists.txt, module/folha_mensal.cpp. To build and run it:\n"
                                             "  cd folha-mensal\n"
                                             "  zrw demo-db provisao-ferias -o demo.sqlite\n"
                                             "  cmake -S . -B build"));
  EXPECT_EQ(folder_.FileNames(), std::vector<std::string>({"folha-mensal"}));
  EXPECT_THAT(ReadFile(folder_ / "folha-mensal/report.toml"),
              HasSubstr("\nmodule = \"build/libfolha-mensal.so\"\n"));
  EXPECT_THAT(ReadFile(folder_ / "folha-mensal/CMakeLists.txt"),
              HasSubstr("find_package(zrw 1 REQUIRED)\nzrw_add_report_module(folha-mensal SOURCES "
                        "module/folha_mensal.cpp)\n"));
  const std::string module = ReadFile(folder_ / "folha-mensal/module/folha_mensal.cpp");
  EXPECT_THAT(module, HasSubstr("class TFolhaMensal : public TzrwBaseDll {"));
  EXPECT_THAT(module, HasSubstr("namespace folha_mensal {"));
  EXPECT_THAT(module, Not(HasSubstr("@")));
  const ZrwRun params = Zrw({"params", "folha-mensal/report.toml"});
  EXPECT_EQ(params.status, 0) << params.err;
  EXPECT_THAT(params.out, HasSubstr("pEmpresa - Empresa\n"));
}

TEST_F(ZrwNewTest, AFolderInAnotherIsNamedByItsLastPart) {
  std::filesystem::create_directories(folder_ / "relatorios");
  EXPECT_EQ(Zrw({"new", "relatorios/ferias2"}).status, 0);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "relatorios/ferias2/module/ferias2.cpp"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_ / "relatorios"), {}), 1);
}

TEST_F(ZrwNewTest, RefusesWhatCannotNameAReportOrIsThereWritingNothing) {
  std::filesystem::create_directories(folder_ / "vazia");
  WriteFile(folder_ / "arquivo", "kept\n");
  const std::string nameAdvice =
      "' cannot name a report: give lower-case letters and digits, words parted by '-', starting with a "
      "letter and of "
      "64 characters at most (for example, folha-mensal).\n";
  const struct {
    std::string folder;
    std::string error;
  } cases[] = {
      {"Folha", "zrw: 'Folha" + nameAdvice},
      {"1folha", "zrw: '1folha" + nameAdvice},
      {"folha-", "zrw: 'folha-" + nameAdvice},
      {"folha--mensal", "zrw: 'folha--mensal" + nameAdvice},
      {"folha_mensal", "zrw: 'folha_mensal" + nameAdvice},
      {"férias", "zrw: 'férias" + nameAdvice},
      {std::string(65, 'a'), "zrw: '" + std::string(65, 'a') + nameAdvice},
      {"vazia",
       "zrw: 'vazia' is already there: zrw new writes a new folder and never changes one; give another "
       "name.\n"},
      {"arquivo",
       "zrw: 'arquivo' is already there: zrw new writes a new folder and never changes one; give another "
       "name.\n"},
      {"nada/folha",
       "zrw: Cannot write the report's folder 'nada/folha': the folder 'nada' does not exist.\n"},
  };
  for (const auto& each : cases) {
    const ZrwRun run = Zrw({"new", each.folder});
    EXPECT_EQ(run.status, 2) << each.folder;
    EXPECT_EQ(run.err, each.error);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(folder_.FileNames(), std::vector<std::string>({"arquivo", "vazia"}));
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder_ / "vazia"));
  EXPECT_EQ(ReadFile(folder_ / "arquivo"), "kept\n");
  EXPECT_THAT(Zrw({"new", "Folha"}, "pt_BR.UTF-8").err,
              HasSubstr("zrw: 'Folha' não pode nomear um relatório"));
}

}  // namespace
}  // namespace zrw::app::testing
