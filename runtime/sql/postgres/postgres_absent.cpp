// PostgreSQL in a build without libpq (Debian has no MinGW build of it): a server's URI is refused by
// name, and SQLite files open as everywhere.
#include "host/exception.h"
#include "runtime/database_location.h"
#include "runtime/sql/connection.h"

std::unique_ptr<TzSQLConnection> zrw::runtime::OpenPostgresConnection(const std::string& uri,
                                                                      const ConnectionOptions&) {
  throw Exception("Esta compilação não tem PostgreSQL: '" + MaskedLocation(uri) +
                  "' não pode ser aberto; use um banco SQLite.");
}
