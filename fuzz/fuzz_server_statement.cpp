// The PostgreSQL statement writer on any SQL text: every `:name` the scanner finds becomes `$n` (the
// same n for the same name in any letter case, numbered in order of first mention, one value each),
// every byte outside the placeholders comes through unchanged, and the written text holds no
// placeholder of its own: what the scanner took for literals and comments is still that to it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/names.h"
#include "runtime/sql/postgres/postgres_statement.h"
#include "runtime/sql_placeholders.h"

namespace {

using zrw::runtime::Placeholder;

// Ends the run, naming the broken invariant, when `condition` is false.
void Require(bool condition, const char* invariant) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken: %s\n", invariant);
  std::abort();
}

bool IsPlaceholderName(std::string_view name) {
  if (name.empty()) return false;
  const auto nameStart = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
  };
  if (!nameStart(name[0])) return false;
  for (const char c : name) {
    if (!nameStart(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

std::vector<Placeholder> PlaceholdersOf(std::string_view sql) {
  std::vector<Placeholder> found;
  zrw::runtime::ForEachPlaceholder(
      sql, zrw::runtime::SqlDialect::Postgres, [&found](const Placeholder& placeholder) { found.push_back(placeholder); });
  return found;
}

// The text the writer must give for `sql`, built from the scanner's placeholders alone; checks on the
// way that they are well-formed, in order and apart. `distinct` is the number of names.
std::string ExpectedText(std::string_view sql, const std::vector<Placeholder>& placeholders,
                         std::size_t& distinct) {
  std::unordered_map<std::string_view, std::size_t, zrw::runtime::IgnoreCaseHash,
                     zrw::runtime::IgnoreCaseEqual>
      numbers;
  std::string expected;
  std::size_t copied = 0;
  for (const Placeholder& placeholder : placeholders) {
    Require(
        placeholder.begin >= copied && placeholder.begin < placeholder.end && placeholder.end <= sql.size(),
        "placeholders are in order, apart and within the text");
    Require(
        sql[placeholder.begin] == ':' &&
            sql.substr(placeholder.begin + 1, placeholder.end - placeholder.begin - 1) == placeholder.name,
        "a placeholder is ':' and its name");
    Require(IsPlaceholderName(placeholder.name),
            "a placeholder's name is a letter, '_' or a multibyte character's byte, then those or digits");
    const std::size_t number = numbers.try_emplace(placeholder.name, numbers.size() + 1).first->second;
    expected.append(sql.substr(copied, placeholder.begin - copied))
        .append("$")
        .append(std::to_string(number));
    copied = placeholder.end;
  }
  expected.append(sql.substr(copied));
  distinct = numbers.size();
  return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view sql(reinterpret_cast<const char*>(data), size);
  const std::vector<Placeholder> placeholders = PlaceholdersOf(sql);
  std::size_t distinct = 0;
  const std::string expected = ExpectedText(sql, placeholders, distinct);

  const zrw::runtime::ServerStatement statement =
      zrw::runtime::MakeServerStatement(sql, nullptr, zrw::runtime::UnboundPlaceholder::BindNull);
  Require(statement.text == expected, "the text outside the placeholders is kept and each is its $n");
  Require(statement.values.size() == distinct && statement.nulls.size() == distinct &&
              statement.types.size() == distinct,
          "one value for each name");
  for (std::size_t i = 0; i < distinct; ++i)
    Require(statement.nulls[i], "a name without a parameter binds null");
  Require(zrw::runtime::QueryPlaceholders(sql, zrw::runtime::SqlDialect::Postgres).size() == distinct, "the query's names are the statement's");
  Require(PlaceholdersOf(statement.text).empty(), "the written statement holds no placeholder");
  return 0;
}
