// The module's messages and its entry's in Portuguese, through the catalogs that zrw names to the
// runtime (share/locale of the build): the texts the payroll host's users know, exactly as they read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <locale.h>

#include <string>

#include "host/variant.h"
#include "module/zrw_base_dll_reg.h"
#include "runtime/messages.h"
#include "tests/module/counted_velmaro.h"
#include "tests/support/module_test_support.h"

namespace velmaro::testing {
namespace {

// The calling thread's messages in pt_BR for the length of the test, as zrw serve runs a report in its
// user's language.
class PortugueseMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    zrw::runtime::UseRuntimeMessageCatalog(ZRW_LOCALE_FOLDER);
    portuguese_ = newlocale(LC_MESSAGES_MASK, "pt_BR.UTF-8", static_cast<locale_t>(nullptr));
    ASSERT_NE(portuguese_, static_cast<locale_t>(nullptr)) << "the locale pt_BR.UTF-8 is missing: run scripts/setup";
    previous_ = uselocale(portuguese_);
  }
  void TearDown() override {
    if (portuguese_ == static_cast<locale_t>(nullptr)) return;
    uselocale(previous_);
    freelocale(portuguese_);
  }

 private:
  locale_t portuguese_ = static_cast<locale_t>(nullptr);
  locale_t previous_ = static_cast<locale_t>(nullptr);
};

TEST_F(PortugueseMessages, OfTheEntryAreTheHostsOwnTexts) {
  EXPECT_EQ(ImprimirError(nullptr), "Erro: Endereço: 00000000 nao é de relatório.");
  RegisteredClass none(nullptr);
  ReportSession session{Rows()};
  std::string error;
  session.Observe([&] { error = ImprimirError(&session.Report()); });
  EXPECT_EQ(error, "FClassDll está nil.");
}

TEST_F(PortugueseMessages, OfTheRunAreTheModulesOwnCatalogs) {
  ReportSession session(Rows().contract(1).next().contract(2).set("AJUSTEINSS", Variant()));
  EXPECT_EQ(ErrorOf(session), "Valor nulo na coluna AJUSTEINSS.");
}

}  // namespace
}  // namespace velmaro::testing
