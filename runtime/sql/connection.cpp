// Choosing the kind of connection by its location, and loading a query's rows into a client dataset.
#include "runtime/sql/connection.h"

#include <regex>

#include "host/exception.h"
#include "runtime/sql/sqlite/sqlite_connection.h"

namespace zrw::runtime {

bool IsPostgresUri(std::string_view location) noexcept {
  return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

std::string MaskedLocation(std::string_view location) {
  if (!IsPostgresUri(location)) return std::string(location);
  static const std::regex userPassword(R"(^(postgres(ql)?://[^/?#@:]*):[^/?#@]*@)");
  static const std::regex passwordParameter(R"(([?&]password=)[^&#]*)");
  const std::string masked = std::regex_replace(std::string(location), userPassword, "$1:***@");
  return std::regex_replace(masked, passwordParameter, "$1***");
}

std::unique_ptr<TzSQLConnection> OpenConnection(const std::string& location, const ConnectionOptions& options) {
  if (IsPostgresUri(location)) return OpenPostgresConnection(location, options);
  return std::make_unique<SqliteConnection>(location, options);
}

void LoadQuery(TzClientDataSet& dataset, const QuerySource& source, const TParams* params,
               UnboundPlaceholder unbound) {
  TzSQLConnection& connection = source.connection != nullptr ? *source.connection : DefaultConnection();
  Table rows = connection.Run(QueryRequest{source.sql, params, unbound, source.readOnly});
  TzClientDataSet::Impl& target = dataset.Internals();
  target.ReplaceRows(std::move(rows));
  target.SetSource(source);
}

}  // namespace zrw::runtime
