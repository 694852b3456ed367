// The worked example of a typical report: its database, report definition and the exact call trace
// the host application must write for it. The module's calls, recorded through Imprimir as zrw traces
// them, must be that trace byte for byte, line for line (the row searches aside): through Imprimir as
// this test links it, and through the built module as the host loads it (velmaro.dll on Windows).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <toml++/toml.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/client_dataset.h"
#include "host/params.h"
#include "module/zrw_base_dll_reg.h"
#include "port/shared_library.h"
#include "runtime/run_query.h"
#include "tests/support/module_test_support.h"

namespace velmaro::testing {
namespace {

using ::testing::ElementsAreArray;

std::string ReadFile(const std::string& name) {
  std::ifstream file(std::string(TYPICAL_ROAD_DIR) + "/" + name, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + name);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

struct EntryCase {
  const char* name;
  ImprimirProc (*imprimir)();
};
// gtest names the case in its messages.
void PrintTo(const EntryCase& test, std::ostream* out) { *out << test.name; }

ImprimirProc LinkedImprimir() { return &Imprimir; }

ImprimirProc LoadedImprimir() {
  static const zrw::port::SharedLibrary module(VELMARO_MODULE_PATH);
  return reinterpret_cast<ImprimirProc>(module.Symbol("Imprimir"));
}

class TypicalRoad : public ::testing::TestWithParam<EntryCase> {};

TEST_P(TypicalRoad, MakesExactlyTheExpectedCalls) {
  const ImprimirProc imprimir = GetParam().imprimir();
  ASSERT_NE(imprimir, nullptr);
  const toml::table definition = toml::parse(ReadFile("report.toml"));
  TestDatabase database(ReadFile("db.sql"));
  TParams none;
  const std::unique_ptr<TzClientDataSet> rows =
      zrw::runtime::RunQuery(definition["query"].value_or(std::string()), none);

  RecordingHost host;
  TzrwReport report(*rows, host);
  host.Watch(report.GetParams());
  for (const auto& [name, value] : *definition["parameters"].as_table()) {
    report.GetParams().SetValues(name.str(), value.value_or(std::string()));
  }
  {
    ObserverScope recording(&host);
    imprimir(&report);
  }

  std::vector<std::string> expected;
  std::istringstream lines(ReadFile("expected-trace.jsonl"));
  for (std::string text; std::getline(lines, text);) {
    if (!text.empty() && !text.starts_with(R"({"op": "Locate")")) expected.push_back(text);
  }
  ASSERT_FALSE(expected.empty());
  std::vector<std::string> traced;
  for (const HostCall& call : host.Calls()) {
    if (call.op != "Locate") traced.push_back(call.line);
  }
  EXPECT_THAT(traced, ElementsAreArray(expected));
}

INSTANTIATE_TEST_SUITE_P(Entries, TypicalRoad,
                         ::testing::Values(EntryCase{"Linked", &LinkedImprimir},
                                           EntryCase{"LoadedModule", &LoadedImprimir}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmaro::testing
