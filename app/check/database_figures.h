// The figures the database gives for a declared reconciliation: one GROUP BY of the report's own query
// (as a subquery, with the same bound parameters) per reconciliation, each group's aggregates keyed by
// the texts of its key values. Each runs on a connection of its own, so that they can run on threads
// of their own while the report runs.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/definition/reconciliation.h"
#include "host/params.h"
#include "host/variant.h"
#include "runtime/run_query.h"

namespace zrw::app {

// The texts of a group's key values joined into one map key.
std::string GroupKey(const std::vector<std::string>& keys);

struct DatabaseGroup {
  std::vector<std::string> keys;
  std::vector<Variant> values;  // in the order of the reconciliation's fields
  std::size_t row = 0;          // its place in the database's order of the keys
};

using DatabaseFigures = std::unordered_map<std::string, DatabaseGroup>;

// The SQL that gives `reconciliation`'s figures over the rows of `query`, ordered by its keys.
std::string ReconciliationQuery(const Reconciliation& reconciliation, std::string_view query);

// Runs it on `connection`; raises Exception naming the section when the database refuses it.
DatabaseFigures QueryDatabaseFigures(const Reconciliation& reconciliation, std::string_view query,
                                     const TParams& bound, runtime::HostConnection& connection);

}  // namespace zrw::app
