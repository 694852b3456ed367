// PostgreSQL in a build without libpq (Debian has no MinGW build of it): a server's URI is refused by
// name, and SQLite files open as everywhere.
#include "host/exception.h"
#include "runtime/database_location.h"
#include "runtime/sql/connection.h"
#include "runtime/text/messages.h"

std::unique_ptr<TzSQLConnection> zrw::runtime::OpenPostgresConnection(const std::string& uri,
                                                                      const ConnectionOptions&) {
  throw Exception(Say("This build has no PostgreSQL: '{0}' cannot be opened; use a SQLite database.",
                      {MaskedLocation(uri)}));
}
