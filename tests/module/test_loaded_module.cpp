// The built module as the host loads it: the library opened at run time, its entry points resolved by
// name, a report run through them, and the run's error caught on the host side as the runtime's type.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/exception.h"
#include "host/zrw_base_dll.h"
#include "port/shared_library.h"
#include "tests/support/module_test_support.h"

namespace velmaro::testing {
namespace {

using ::testing::ElementsAre;

class LoadedModule : public ::testing::Test {
 protected:
  // SetUp runs before every test on a new fixture object, so each test opens the library and
  // resolves both entry points for itself.
  void SetUp() override {
    library_ = std::make_unique<zrw::port::SharedLibrary>(VELMARO_MODULE_PATH);
    // Symbol looks up by name alone, so the cast is the only place that states the signature. If
    // ImprimirProc and the exported function drift apart, the compiler cannot notice.
    imprimir_ = reinterpret_cast<ImprimirProc>(library_->Symbol("Imprimir"));
    classDll_ = reinterpret_cast<ClassDllProc>(library_->Symbol("ClassDll"));
    // A fatal failure in SetUp makes gtest skip the test body, so the tests call through both
    // pointers without checking them again.
    ASSERT_NE(imprimir_, nullptr);
    ASSERT_NE(classDll_, nullptr);
  }

  std::unique_ptr<zrw::port::SharedLibrary> library_;
  ImprimirProc imprimir_ = nullptr;
  ClassDllProc classDll_ = nullptr;
};

TEST_F(LoadedModule, RegistersTVelmaroWhenLoaded) {
  const TzrwBaseDllClassRef registered = classDll_();
  ASSERT_NE(registered, nullptr);
  EXPECT_STREQ(registered->className, "TVelmaro");
  EXPECT_EQ(registered->versao(), "[versao: 1.0.0.0]");
  // The same pointer comes back, not merely an equal description, so a host may compare class
  // references by address.
  EXPECT_EQ(classDll_(), registered);
}

TEST_F(LoadedModule, ExportsNothingButItsEntryPoints) {
  EXPECT_EQ(library_->Symbol("FClassDll"), nullptr);
  // This is the mangled C++ name of velmaro::TVelmaro::Versao(). A null result means that the
  // method cannot be found by name from outside.
  EXPECT_EQ(library_->Symbol("_ZN7velmaro8TVelmaro6VersaoB5cxx11Ev"), nullptr);
}

TEST_F(LoadedModule, PrintsASmallReportThroughImprimir) {
  ReportSession session(Rows().company(1).next().company(2));
  session.Db().employee(2, 4, "Rita").transfer(2, 4, "2026-11-20");
  session.Observe([&] { imprimir_(&session.Report()); });

  EXPECT_THAT(session.Host().Trace({"CSLShowProgress", "DestruirSQL"}),
              ElementsAre("CSLShowProgress(1,2)=false", "CSLShowProgress(2,2)=false", "DestruirSQL(result)"));
  // The employee code is right-aligned to four characters, so code 4 gets three spaces before it.
  EXPECT_EQ(session.Value("pTransfFunc"), "   4 - Rita");
}

TEST_F(LoadedModule, TheRunsErrorReachesTheHostAsTheRuntimesException) {
  ReportSession session{Rows()};
  session.Param("pQuebra", "7");
  try {
    session.Observe([&] { imprimir_(&session.Report()); });
    ADD_FAILURE() << "the run did not raise";
  } catch (const Exception& error) {
    // The catch clause matches by type across the library boundary. Were the thrown type not
    // recognised as the host's Exception, the error would pass this handler and gtest would report
    // it as uncaught.
    EXPECT_EQ(error.Message(), "Valor de pQuebra inválido: 7.");
  }
}

TEST_F(LoadedModule, RefusesWhatIsNotAReport) {
  int notAReport = 0;
  try {
    imprimir_(&notAReport);
    ADD_FAILURE() << "Imprimir accepted an int";
  } catch (const Exception& error) {
    // The address of a local variable changes from run to run, so only the text on either side of
    // it is compared.
    EXPECT_THAT(error.Message(), ::testing::StartsWith("Erro: Endereço: "));
    EXPECT_THAT(error.Message(), ::testing::EndsWith(" nao é de relatório."));
  }
}

}  // namespace
}  // namespace velmaro::testing
