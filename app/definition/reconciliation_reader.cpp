// Each reconciliation checked: a section, keys that are column names, and at least one field, every
// field a parameter name with its aggregate.
#include "app/definition/reconciliation_reader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "app/definition/parameter_reader.h"
#include "app/i18n/messages.h"
#include "app/layout/template.h"
#include "runtime/names.h"

namespace zrw::app {
namespace {

// Whether `sql` calls one of the aggregate functions of SQLite or PostgreSQL (outside its quoted
// texts). SQLite takes a bare column in a grouped query as the value of one of the group's rows, so
// a figure without an aggregate would be compared with whichever row that is.
bool CallsAnAggregate(std::string_view sql) {
  // Matched whole and without regard to letter case, so 'SUM(x)' passes while 'checksum(x)' does
  // not: the scan below takes a full word before it looks here. An aggregate function missing from
  // this list makes every figure that relies on it alone be refused when the definition is read.
  static constexpr std::array<std::string_view, 19> kAggregates = {
      "sum",     "count",      "avg",         "min",         "max",     "total",   "group_concat",
      "string_agg", "array_agg", "bool_and",  "bool_or",     "every",   "stddev",  "stddev_pop",
      "stddev_samp", "variance", "var_pop",   "var_samp",    "json_agg"};
  // The cast is needed because std::isalnum is undefined for a negative char, as the bytes of
  // accented letters can be. '_' counts as part of a word so that 'array_agg' is compared as one
  // name and not as 'array' and 'agg'.
  const auto isWordCharacter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
  for (std::size_t at = 0; at < sql.size();) {
    if (sql[at] == '\'' || sql[at] == '"') {
      // A doubled quote needs no case of its own: 'it''s' is passed as two texts side by side, and
      // the scan comes out at the same place. A text left open runs to the end of the SQL.
      const std::size_t end = sql.find(sql[at], at + 1);
      at = end == std::string_view::npos ? sql.size() : end + 1;
      continue;
    }
    if (!isWordCharacter(sql[at])) {
      ++at;
      continue;
    }
    const std::size_t start = at;
    while (at < sql.size() && isWordCharacter(sql[at])) ++at;
    const std::string_view word = sql.substr(start, at - start);
    // SQL allows blanks between a function's name and its parenthesis, so 'count (*)' is a call
    // too. A word with no '(' after it is a column or keyword; the loop goes on from `at`, which
    // is already past it.
    const std::size_t next = sql.find_first_not_of(" \t\r\n", at);
    if (next == std::string_view::npos || sql[next] != '(') continue;
    if (std::any_of(kAggregates.begin(), kAggregates.end(),
                    [word](std::string_view aggregate) { return runtime::EqualsIgnoreCase(word, aggregate); })) {
      return true;
    }
  }
  return false;
}

// Turns one [[reconcile]] table into a Reconciliation, checking form only. Whether the section
// exists, prints the fields and has conditions that can hold is checked once the whole definition
// has been read.
class ReconciliationReader {
 public:
  explicit ReconciliationReader(const std::filesystem::path& file) : file_(file) {}

  Reconciliation Read(const toml::node& node) const {
    const auto* table = node.as_table();
    if (table == nullptr) Fail(node, Tr("each 'reconcile' entry must be a table ([[reconcile]])"));
    Reconciliation reconciliation;
    reconciliation.line = static_cast<int>(node.source().begin.line);
    // 'amounts' and 'counts' append to the same `fields`, each entry marked with its kind. The
    // table gives its keys sorted by name, so amounts come before counts whichever was written
    // first.
    for (const auto& [key, value] : *table) {
      if (key == "section") {
        reconciliation.section = SectionNumberAt(file_, value, "reconcile.section");
      } else if (key == "when") {
        reconciliation.when = ReadConditions(value, "reconcile.when", file_);
      } else if (key == "keys") {
        reconciliation.keys = Keys(value);
      } else if (key == "amounts") {
        Fields(value, "amounts", ReconciledKind::Amount, reconciliation.fields);
      } else if (key == "counts") {
        Fields(value, "counts", ReconciledKind::Count, reconciliation.fields);
      } else {
        FailAt(file_, key.source(),
               Say("unknown key 'reconcile.{}': give section, when, keys, amounts or counts", key.str()));
      }
    }
    // The struct's default 0 stands for a section not given. The two checks below also catch an
    // empty 'keys' list and empty field tables; 'when' alone may be left out.
    if (reconciliation.section == 0) Fail(node, Tr("a 'reconcile' entry must give its 'section'"));
    if (reconciliation.keys.empty()) Fail(node, Tr("a 'reconcile' entry must give its 'keys'"));
    if (reconciliation.fields.empty()) Fail(node, Tr("a 'reconcile' entry must give 'amounts' or 'counts'"));
    return reconciliation;
  }

 private:
  [[noreturn]] void Fail(const toml::node& node, std::string_view reason) const {
    FailAt(file_, node.source(), reason);
  }

  std::vector<std::string> Keys(const toml::node& node) const {
    const auto* list = node.as_array();
    if (list == nullptr) Fail(node, Tr("'reconcile.keys' must be a list of column names"));
    std::vector<std::string> keys;
    for (const toml::node& item : *list) {
      const auto* text = item.as_string();
      // Keys and field names reach the SQL and the report's parameters by name: plain identifiers only.
      if (text == nullptr || !IsIdentifier(text->get())) {
        Fail(item, Tr("'reconcile.keys' must list column names (letters, digits and '_')"));
      }
      keys.push_back(text->get());
    }
    return keys;
  }

  void Fields(const toml::node& node, std::string_view key, ReconciledKind kind,
              std::vector<ReconciledField>& fields) const {
    const auto* table = node.as_table();
    if (table == nullptr) Fail(node, Say("'reconcile.{}' must be a table of FIELD = \"SQL aggregate\"", key));
    // The reader keeps a table's keys sorted by name (C1, C10, C2); the fields go in the order written.
    std::vector<std::pair<const toml::key*, const toml::node*>> written;
    for (const auto& [name, value] : *table) written.emplace_back(&name, &value);
    // Ordered by line, then by column, so an inline table keeps its order too: in { C2 = "...",
    // C10 = "..." } both keys share a line and C2 has the lower column, though by name C10 comes
    // first.
    std::sort(written.begin(), written.end(), [](const auto& a, const auto& b) {
      const toml::source_position &first = a.first->source().begin, &second = b.first->source().begin;
      return std::pair(first.line, first.column) < std::pair(second.line, second.column);
    });
    for (const auto& [namePointer, valuePointer] : written) {
      const toml::key& name = *namePointer;
      const toml::node& value = *valuePointer;
      const auto* aggregate = value.as_string();
      // Reported at the key's own position, while the two faults below are reported at the value.
      if (!IsIdentifier(name.str())) {
        FailAt(file_, name.source(), Say("'reconcile.{}.{}' must name a report parameter", key, name.str()));
      }
      if (aggregate == nullptr || aggregate->get().empty()) {
        Fail(value, Say("'reconcile.{}.{}' must be the SQL aggregate that gives it", key, name.str()));
      }
      if (!CallsAnAggregate(aggregate->get())) {
        Fail(value, Say("'reconcile.{}.{}' is '{}', which calls no aggregate function: a figure is an aggregate of "
                        "its group's rows (as sum(COLUMN) or count(*)), where a bare column gives one row's value",
                        key, name.str(), aggregate->get()));
      }
      fields.push_back({std::string(name.str()), aggregate->get(), kind});
    }
  }

  // A reference and not a copy: the path must outlive the reader, which ReadReconciliations
  // ensures by keeping the reader local to the call.
  const std::filesystem::path& file_;
};

}  // namespace

std::vector<Reconciliation> ReadReconciliations(const toml::node& node, const std::filesystem::path& file) {
  const auto* list = node.as_array();
  if (list == nullptr) FailAt(file, node.source(), Tr("'reconcile' must be a list of tables ([[reconcile]])"));
  const ReconciliationReader reader(file);
  std::vector<Reconciliation> reconciliations;
  // The first faulty entry raises and ends the reading, so a caller gets either all the
  // reconciliations, in file order, or none.
  for (const toml::node& item : *list) reconciliations.push_back(reader.Read(item));
  return reconciliations;
}

}  // namespace zrw::app
