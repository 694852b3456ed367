// The worked example of a typical report: its database, report definition and the exact call trace
// the host application must write for it. The module's calls, recorded through Imprimir, must be that
// trace line for line (the row searches aside).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <toml++/toml.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "host/params.h"
#include "module/zrw_base_dll_reg.h"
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

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
std::string Boolean(bool value) { return value ? "true" : "false"; }

std::string Params(const nlohmann::json& params) {
  std::string text;
  for (const nlohmann::json& param : params) {
    if (!text.empty()) text += ",";
    text += param["name"].get<std::string>() + ":" + param["type"].get<std::string>() + "=" +
            param["value"].get<std::string>();
  }
  return text;
}

// A trace line in the recording host's HostCall::Text() form.
std::string AsCallText(const nlohmann::json& line) {
  const std::string op = line["op"];
  std::string args;
  std::string result;
  if (op == "GetValues") {
    args = line["name"];
    result = Quoted(line["value"]);
  } else if (op == "SetValues") {
    args = line["name"].get<std::string>() + "," + Quoted(line["value"]);
  } else if (op == "RepPrintSection") {
    args = std::to_string(line["section"].get<int>()) + "," + line["via"].get<std::string>();
    result = Boolean(line["result"]);
  } else if (op == "CSLShowProgress") {
    args = std::to_string(line["position"].get<int>()) + "," + std::to_string(line["count"].get<int>());
    result = Boolean(line["result"]);
  } else if (op == "SetCSLIsPageEnd") {
    args = Boolean(line["value"]);
  } else if (op == "NomeEmpresa") {
    args = std::to_string(line["code"].get<int>());
    result = Quoted(line["result"]);
  } else if (op == "SetIndexFieldNames") {
    args = line["fields"];
  } else if (op == "ExecutarSQL" || op == "RefreshSQL") {
    args = Params(line["params"]);
    result = std::to_string(line["rows"].get<int>());
  } else if (op == "DestruirSQL") {
    args = line["empty"].get<bool>() ? "empty" : "result";
  } else {
    ADD_FAILURE() << "unknown trace line " << line.dump();
  }
  std::string text = op + "(" + args + ")";
  if (line.contains("error")) return text + " !" + line["error"].get<std::string>();
  if (!result.empty()) text += "=" + result;
  return text;
}

TEST(TypicalRoad, TheModuleMakesExactlyTheCallsOfTheExpectedTrace) {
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
    ObserverScope recording(host);
    Imprimir(&report);
  }

  std::vector<std::string> expected;
  std::vector<std::string> expectedSql;
  std::istringstream lines(ReadFile("expected-trace.jsonl"));
  for (std::string text; std::getline(lines, text);) {
    if (text.empty()) continue;
    const nlohmann::json line = nlohmann::json::parse(text);
    if (line["op"] == "Locate") continue;
    expected.push_back(AsCallText(line));
    if (line["op"] == "ExecutarSQL") expectedSql.push_back(line["sql"]);
  }
  ASSERT_FALSE(expected.empty());
  EXPECT_THAT(host.TraceWithout({"Locate"}), ElementsAreArray(expected));

  std::vector<std::string> sql;
  for (const HostCall& call : host.Of("ExecutarSQL")) sql.push_back(call.sql);
  EXPECT_EQ(sql, expectedSql);
}

}  // namespace
}  // namespace velmaro::testing
