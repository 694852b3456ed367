// Querying the database for the figures of a reconciliation.
#include "app/check/database_figures.h"

#include <fmt/format.h>

#include "app/i18n/messages.h"
#include "host/client_dataset.h"
#include "host/exception.h"

namespace zrw::app {

// Wraps the report's query in one grouping statement, runs it with the report's bound parameters
// and turns the result rows into a map. The select list puts the key columns first and the
// aggregates after them, and the reading loop finds each value by that position. The map is keyed
// by the joined key texts, so a lookup has to join its keys with the same function, in the
// reconciliation's order of keys.
std::string GroupKey(const std::vector<std::string>& keys) { return fmt::format("{}", fmt::join(keys, "\x1f")); }

std::string ReconciliationQuery(const Reconciliation& reconciliation, std::string_view query) {
  std::string sql = fmt::format("select {}", fmt::join(reconciliation.keys, ", "));
  for (const ReconciledField& field : reconciliation.fields) sql += fmt::format(", {}", field.aggregate);
  // The query on lines of its own, so that a comment on its last line cannot swallow the group by.
  sql += fmt::format("\nfrom (\n{}\n) zrw_report_rows\ngroup by {}\norder by {}", query,
                     fmt::join(reconciliation.keys, ", "), fmt::join(reconciliation.keys, ", "));
  return sql;
}

DatabaseFigures QueryDatabaseFigures(const Reconciliation& reconciliation, std::string_view query,
                                     const TParams& bound, runtime::HostConnection& connection) {
  std::unique_ptr<TzClientDataSet> groups;
  try {
    groups = connection.RunQuery(ReconciliationQuery(reconciliation, query), bound);
  } catch (const Exception& error) {
    throw Exception(Say("The database refused the reconciliation of section {} (declared on line {}): {}",
                        reconciliation.section, reconciliation.line, error.Message()));
  }
  const std::size_t keyCount = reconciliation.keys.size();
  DatabaseFigures figures;
  for (groups->First(); !groups->Eof(); groups->Next()) {
    DatabaseGroup group;
    // The size before this group is added, so the first row gets 0; the map itself keeps no order.
    group.row = figures.size();
    for (std::size_t i = 0; i < keyCount; ++i) group.keys.push_back(groups->Fields(static_cast<int>(i)).Value().ToString());
    for (std::size_t i = 0; i < reconciliation.fields.size(); ++i) {
      // With 2 keys and 3 fields, columns 0 and 1 are the keys and columns 2 to 4 the aggregates.
      group.values.push_back(groups->Fields(static_cast<int>(keyCount + i)).Value());
    }
    // Joined while the group still holds its keys, as the next line moves them away.
    std::string key = GroupKey(group.keys);
    figures.emplace(std::move(key), std::move(group));
  }
  return figures;
}

}  // namespace zrw::app
