// Imprimir on addresses that are not live report objects: arbitrary values, freed reports, objects of
// other classes and places inside a report. Each gives the error naming the address; none is read, no
// report class instance is created, and a live report still runs afterwards. (Under the sanitizers a
// read of a freed or arbitrary address would end the test.)
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "module/zrw_base_dll_reg.h"
#include "report/velmaro.h"
#include "tests/module/counted_velmaro.h"
#include "tests/support/module_test_support.h"

namespace velmaro::testing {
namespace {

using ::testing::ElementsAre;

// Registers CountedVelmaro for the life of the fixture.
class ImprimirAddresses : public ::testing::Test {
 protected:
  // Every address is refused with its own message; the address that failed is in the message.
  static void ExpectAllRefused(const std::vector<const void*>& addresses) {
    for (const void* address : addresses) ASSERT_EQ(ImprimirError(address), Refusal(address));
    EXPECT_EQ(CountedVelmaro::created, 0);
  }

  // A live report still runs: the registry was neither harmed nor fooled by what went before.
  static void ExpectALiveReportRuns() {
    ReportSession session{Rows()};
    session.Observe([&] { Imprimir(&session.Report()); });
    EXPECT_THAT(session.Host().Trace({"CSLShowProgress"}), ElementsAre("CSLShowProgress(1,1)=false"));
    EXPECT_EQ(CountedVelmaro::created, 1);
  }

 private:
  RegisteredClass registered_{ClassOf<CountedVelmaro>()};
};

TEST_F(ImprimirAddresses, AThousandArbitraryAddressesAreRefused) {
  std::mt19937_64 random(20261115);
  std::vector<const void*> addresses;
  for (int i = 0; i < 1000; ++i) {
    // Small values, values in the heap's and the stack's ranges, and anything at all.
    std::uintptr_t value = static_cast<std::uintptr_t>(random());
    if (i % 4 == 0) value &= 0xFFFF;
    if (i % 4 == 1) value = reinterpret_cast<std::uintptr_t>(&random) + (value & 0xFFFFF) - 0x80000;
    addresses.push_back(reinterpret_cast<const void*>(value));
  }
  addresses.push_back(reinterpret_cast<const void*>(~std::uintptr_t{0}));
  ExpectAllRefused(addresses);
  ExpectALiveReportRuns();
}

TEST_F(ImprimirAddresses, FreedReportsAreRefused) {
  auto rows = Rows().build();
  RecordingHost host;
  std::vector<const void*> freed;
  // Every tenth freed report's memory is likely taken again at once, by text of the report's size.
  std::vector<std::string> reusers;
  for (int i = 0; i < 1000; ++i) {
    auto report = std::make_unique<TzrwReport>(*rows, host);
    freed.push_back(report.get());
    report.reset();
    if (i % 10 == 0) reusers.emplace_back(sizeof(TzrwReport), 'x');
  }
  ExpectAllRefused(freed);
  ExpectALiveReportRuns();
}

// A report of a class that puts another base first: the report part starts elsewhere in the object.
struct Unrelated {
  virtual ~Unrelated() = default;
  std::int64_t payload[4] = {};
};
class ReportAfterAnotherBase : public Unrelated, public TzrwReport {
 public:
  using TzrwReport::TzrwReport;
};

TEST_F(ImprimirAddresses, ObjectsOfOtherClassesAndPlacesInsideAReportAreRefused) {
  ReportSession session{Rows()};
  TzrwReport& report = session.Report();
  TVelmaro plugin(report);
  ReportAfterAnotherBase shifted(session.Dataset(), session.Host());
  const auto* start = reinterpret_cast<const unsigned char*>(&report);

  std::vector<const void*> addresses = {
      &session.Host(),
      &session.Dataset(),
      &report.GetParams(),
      &report.GetQueries(0),
      &plugin,
      static_cast<const Unrelated*>(&shifted),
  };
  for (std::size_t offset = 1; offset < sizeof(TzrwReport); ++offset) addresses.push_back(start + offset);
  addresses.push_back(start - 1);
  addresses.push_back(start + sizeof(TzrwReport));
  ExpectAllRefused(addresses);

  // The report part of the same object is a report.
  shifted.GetParams().SetValues("pCompet", "15/11/2026");
  session.Observe([&] { Imprimir(static_cast<TzrwReport*>(&shifted)); });
  EXPECT_EQ(CountedVelmaro::created, 1);
}

}  // namespace
}  // namespace velmaro::testing
