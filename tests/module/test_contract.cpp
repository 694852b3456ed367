// The report's contract against the files that restate it: the definition's parameter defaults and
// amount format are the module's, and the report's table in each SQL fixture has the contract's columns,
// names and declared types, in its order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <toml++/toml.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/client_dataset.h"
#include "host/field.h"
#include "host/params.h"
#include "report/contract.h"
#include "runtime/run_query.h"
#include "tests/support/test_database.h"

namespace velmaro::testing {
namespace {

using ::testing::ElementsAreArray;

std::string SourcePath(const std::string& path) { return std::string(ZRW_SOURCE_DIR) + "/" + path; }

TEST(ReportDefinition, DefaultsAreTheOptionsFallbacks) {
  const toml::table definition = toml::parse_file(SourcePath("examples/provisao-ferias/report.toml"));
  for (const WholeNumberOption& option : kWholeNumberOptions) {
    const auto declared = definition["parameters"][option.name]["default"].value<std::string>();
    EXPECT_EQ(declared, std::to_string(option.fallback)) << option.name;
  }
  EXPECT_EQ(definition["format"]["amount"].value<std::string>(), std::string(kAmountFormat));
}

struct Fixture {
  const char* script;  // from the source root
  const char* table;
};
void PrintTo(const Fixture& fixture, std::ostream* out) { *out << fixture.script; }

using Column = std::pair<std::string, std::string>;  // name, declared type

std::vector<Column> ContractColumns() {
  std::vector<Column> columns;
  for (const InputColumnSpec& column : kInputColumns) {
    columns.emplace_back(std::string(column.name), std::string(SqlType(column.kind)));
  }
  return columns;
}

std::vector<Column> TableColumns(const std::string& table) {
  TParams none;
  const std::unique_ptr<TzClientDataSet> rows =
      zrw::runtime::RunQuery("select name, type from pragma_table_info('" + table + "') order by cid", none);
  std::vector<Column> columns;
  for (; !rows->Eof(); rows->Next()) {
    columns.emplace_back(rows->FieldByName("name").AsString(), rows->FieldByName("type").AsString());
  }
  return columns;
}

class SqlFixture : public ::testing::TestWithParam<Fixture> {};

TEST_P(SqlFixture, DeclaresTheContractsColumns) {
  std::ifstream script(SourcePath(GetParam().script), std::ios::binary);
  ASSERT_TRUE(script) << GetParam().script;
  TestDatabase database(std::string(std::istreambuf_iterator<char>(script), {}));
  EXPECT_THAT(TableColumns(GetParam().table), ElementsAreArray(ContractColumns()));
}

INSTANTIATE_TEST_SUITE_P(Files, SqlFixture,
                         ::testing::Values(Fixture{"tests/app/data/tiny/db.sql", "ProvisaoFerias"},
                                           Fixture{"tests/data/typical-road/db.sql", "Linhas"}));

}  // namespace
}  // namespace velmaro::testing
