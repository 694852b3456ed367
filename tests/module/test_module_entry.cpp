// The module entry: Imprimir's checks, the registered class, and the instance's life around one run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "module/zrw_base_dll_reg.h"
#include "report/velmaro.h"
#include "tests/module/counted_velmaro.h"
#include "tests/support/module_test_support.h"

namespace velmaro::testing {
namespace {

using ::testing::ElementsAre;

TEST(Imprimir, AnEmptyReferenceIsNotAReport) {
  // A null address is still written with eight digits, the minimum width of the address in this
  // message.
  EXPECT_EQ(ImprimirError(nullptr), "Erro: Endereço: 00000000 nao é de relatório.");
}

TEST(Imprimir, AnObjectOfAnotherClassIsNamedByItsAddressAndNothingIsCreated) {
  // With the counting class registered, a refusal that came only after construction would show up
  // in CountedVelmaro::created at the end.
  RegisteredClass counted(ClassOf<CountedVelmaro>());
  ReportSession session{Rows()};
  // Two are live objects of other classes. The third is a bare number with no object of the test
  // behind it, so the refusal has to work for an address that may not be readable.
  for (void* address : {static_cast<void*>(&session.Host()), static_cast<void*>(&session.Dataset()),
                        reinterpret_cast<void*>(std::uintptr_t{0xABCDEF})}) {
    EXPECT_EQ(ImprimirError(address), Refusal(address));
  }
  // ABCDEF has six digits and is filled with zeros to eight, in upper case.
  EXPECT_EQ(ImprimirError(reinterpret_cast<void*>(std::uintptr_t{0xABCDEF})),
            "Erro: Endereço: 00ABCDEF nao é de relatório.");
  // An address of every digit the build's pointers have: sixteen on 64-bit systems, eight on 32-bit ones.
  const auto widest = static_cast<std::uintptr_t>(0x7FFF12345678ABCDull);
  // On a 32-bit build the cast to uintptr_t keeps the low 32 bits, so 7FFF12345678ABCD becomes
  // 5678ABCD. On a 64-bit build all sixteen digits appear and nothing is cut to eight.
  EXPECT_EQ(ImprimirError(reinterpret_cast<void*>(widest)),
            sizeof(void*) == 8 ? "Erro: Endereço: 7FFF12345678ABCD nao é de relatório."
                               : "Erro: Endereço: 5678ABCD nao é de relatório.");
  EXPECT_EQ(CountedVelmaro::created, 0);
}

TEST(Imprimir, TheAddressIsCheckedBeforeTheRegisteredClass) {
  // Both checks would fail here, with no class registered and an int for a report, so the message
  // that comes back tells which one runs first.
  RegisteredClass none(nullptr);
  int notAReport = 0;
  EXPECT_EQ(ImprimirError(&notAReport), Refusal(&notAReport));
}

TEST(Imprimir, WithoutARegisteredClassTheReportIsRefused) {
  RegisteredClass none(nullptr);
  ReportSession session{Rows()};
  std::string error;
  session.Observe([&] { error = ImprimirError(&session.Report()); });
  EXPECT_EQ(error, "FClassDll está nil.");
  // The refusal comes before the run touches the host: no parameter is read and no section is
  // printed.
  EXPECT_THAT(session.Host().Trace(), ::testing::IsEmpty());
}

// It adds nothing to TzrwReport but a different dynamic type, so a check for the exact class would
// refuse it.
class DerivedReport : public TzrwReport {
 public:
  using TzrwReport::TzrwReport;
};

TEST(Imprimir, AnObjectOfADerivedReportClassIsAccepted) {
  TestDatabase database;
  auto rows = Rows().build();
  RecordingHost host;
  DerivedReport report(*rows, host);
  // This report is built without ReportSession, so the test supplies pCompet itself.
  report.GetParams().SetValues("pCompet", "15/11/2026");
  {
    ObserverScope recording(&host);
    // Imprimir receives an untyped address. Converting to TzrwReport first makes it the address of
    // the base object, whatever the layout of the derived class.
    Imprimir(static_cast<TzrwReport*>(&report));
  }
  EXPECT_THAT(host.Trace({"CSLShowProgress"}), ElementsAre("CSLShowProgress(1,1)=false"));
}

TEST(Imprimir, RunsTheRegisteredClassAndFreesItsInstance) {
  RegisteredClass counted(ClassOf<CountedVelmaro>());
  ReportSession session(Rows().contract(1).next().contract(2));
  session.Observe([&] { Imprimir(&session.Report()); });
  // Two rows but one creation: a single instance serves the whole run, and alive is back to 0 once
  // Imprimir returns.
  EXPECT_EQ(CountedVelmaro::created, 1);
  EXPECT_EQ(CountedVelmaro::alive, 0);
  EXPECT_EQ(session.Host().Count("CSLShowProgress"), 2);
}

TEST(Imprimir, AnErrorOfTheRunReachesTheCallerAfterTheInstanceIsFreed) {
  RegisteredClass counted(ClassOf<CountedVelmaro>());
  ReportSession session{Rows()};
  session.Param("pQuebra", "3");
  std::string error;
  session.Observe([&] { error = ImprimirError(&session.Report()); });
  EXPECT_EQ(error, "Valor de pQuebra inválido: 3.");
  EXPECT_EQ(CountedVelmaro::created, 1);
  // The instance is gone although the run ended by an exception, so its release does not depend on
  // a normal return.
  EXPECT_EQ(CountedVelmaro::alive, 0);
}

TEST(Imprimir, TwoConsecutiveCallsAreIndependent) {
  RegisteredClass counted(ClassOf<CountedVelmaro>());
  ReportSession session(Rows().company(1).next().company(2));
  session.Db().employee(1, 5, "Ana").transfer(1, 5, "2026-11-03");

  session.Observe([&] { Imprimir(&session.Report()); });
  // The trace is kept as a copy of its own, because the Clear below empties the host's record
  // before the second run.
  const std::vector<std::string> first = session.Host().Trace();
  session.Host().Clear();
  session.Observe([&] { Imprimir(&session.Report()); });

  // The second run opens its own notice query again and counts its rows from 1.
  EXPECT_EQ(session.Host().Trace(), first);
  EXPECT_EQ(session.Host().Count("ExecutarSQL"), 1);
  // Unlike the host's record, this counter is not reset between the runs, so it covers both: one
  // instance for each call.
  EXPECT_EQ(CountedVelmaro::created, 2);
  EXPECT_EQ(CountedVelmaro::alive, 0);
}

TEST(RegisteredClass, ClassDllGivesTVelmaroEveryTime) {
  const TzrwBaseDllClassRef first = ClassDll();
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->className, "TVelmaro");
  EXPECT_EQ(first, ClassOf<TVelmaro>());
  EXPECT_EQ(ClassDll(), first);
}

TEST(RegisteredClass, VersaoNeedsNoInstance) {
  EXPECT_EQ(TVelmaro::Versao(), "[versao: 1.0.0.0]");
  // The same text is reached through the class reference's function pointer, which is how a host
  // that holds only ClassDll() asks for it.
  EXPECT_EQ(ClassDll()->versao(), "[versao: 1.0.0.0]");
}

TEST(RegisteredClass, TheParameterHandlersDoNothing) {
  ReportSession session{Rows()};
  session.Observe([&] {
    // The object is built and destroyed inside the observed call, so the empty trace covers its
    // constructor and destructor as well as the three handlers.
    TVelmaro report(session.Report());
    report.DoParamChange(nullptr, nullptr);
    report.DoParamEnter(nullptr, nullptr);
    report.DoParamExit(nullptr, nullptr);
  });
  EXPECT_THAT(session.Host().Trace(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace velmaro::testing
