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

// A script that declares the report's table: its columns are the contract's, in its order, declared by
// their kinds' types but where the fixture retypes them on purpose.
struct Fixture {
  const char* script;  // from the source root
  const char* table;
  // A column, or every column of a type, and the type the fixture declares instead.
  std::vector<std::pair<std::string, std::string>> retyped = {};
  // The script changes a database that has the report's table, as the demo's is, and the tables of
  // the test database.
  bool changesTheReportsTable = false;
};
void PrintTo(const Fixture& fixture, std::ostream* out) { *out << fixture.script; }

using Column = std::pair<std::string, std::string>;  // name, declared type

std::vector<Column> ContractColumns(const std::vector<std::pair<std::string, std::string>>& retyped = {}) {
  std::vector<Column> columns;
  for (const InputColumnSpec& column : kInputColumns) {
    std::string type(SqlType(column.kind));
    for (const auto& [which, declared] : retyped) {
      if (which == column.name || which == type) type = declared;
    }
    columns.emplace_back(std::string(column.name), type);
  }
  return columns;
}

std::string CreateTable(const std::string& table, const std::vector<Column>& columns) {
  std::string sql = "CREATE TABLE " + table + " (";
  for (const auto& [name, type] : columns) sql += (sql.back() == '(' ? "\"" : ", \"") + name + "\" " + type;
  return sql + ");";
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
  const Fixture& fixture = GetParam();
  std::ifstream file(SourcePath(fixture.script), std::ios::binary);
  ASSERT_TRUE(file) << fixture.script;
  const std::string script(std::istreambuf_iterator<char>(file), {});
  std::unique_ptr<TestDatabase> database;
  if (fixture.changesTheReportsTable) {
    database = std::make_unique<TestDatabase>();
    database->Exec(CreateTable(fixture.table, ContractColumns()));
    database->Exec(script);
  } else {
    database = std::make_unique<TestDatabase>(script);
  }
  EXPECT_THAT(TableColumns(fixture.table), ElementsAreArray(ContractColumns(fixture.retyped)));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SqlFixture,
    ::testing::Values(Fixture{"tests/app/data/tiny/db.sql", "ProvisaoFerias"},
                      Fixture{"tests/data/typical-road/db.sql", "Linhas"},
                      Fixture{"tests/app/data/bad-inputs/db.sql", "ProvisaoFerias", {{"AJUSTEPIS", "TEXT"}}},
                      Fixture{"tests/app/data/edge-cases/changes.sql",
                              "ProvisaoFerias",
                              {{"REAL", "DECIMAL(15,2)"}},
                              true}));

}  // namespace
}  // namespace velmaro::testing
