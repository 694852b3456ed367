// Choosing the kind of connection by its location, and loading a query's rows into a client dataset.
#include "runtime/sql/connection.h"

#include <optional>

#include "host/exception.h"
#include "runtime/database_location.h"
#include "runtime/sql/sqlite/sqlite_connection.h"

namespace zrw::runtime {

// Picks the PostgreSQL or the SQLite implementation from the location, so that LoadQuery can run a
// source through the common interface. PostgresUri returns the URI trimmed and with its scheme in
// lower case; a location it does not recognize goes to SQLite unaltered.
std::unique_ptr<TzSQLConnection> OpenConnection(const std::string& location, const ConnectionOptions& options) {
  if (const std::optional<std::string> uri = PostgresUri(location)) return OpenPostgresConnection(*uri, options);
  return std::make_unique<SqliteConnection>(location, options);
}

void LoadQuery(TzClientDataSet& dataset, const QuerySource& source, const TParams* params,
               UnboundPlaceholder unbound) {
  TzSQLConnection& connection = source.connection != nullptr ? *source.connection : DefaultConnection();
  Table rows = connection.Run(QueryRequest{source.sql, params, unbound, source.readOnly});
  TzClientDataSet::Impl& target = dataset.Internals();
  // Run has returned by now, so a statement that raises leaves the dataset's old rows in place.
  target.ReplaceRows(std::move(rows));
  target.SetSource(source);
}

}  // namespace zrw::runtime
