// The default database connection of the calling thread, which the host application opens for the
// report's database and every query without a connection of its own runs on (a run opens, queries and
// closes it on one thread).
//
// Only the host application, the runtime and tests use this header; modules see host/ alone.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "host/zrw_api.h"

class TzSQLConnection;

namespace zrw::runtime {

// How long one query may run on a database server before it is ended with an error.
inline constexpr std::chrono::seconds kDefaultStatementTimeout{300};

// How many bytes of temporary files SQLite may write for one connection's sorts, temporary tables and
// recursive queues: a runaway query ends with an error instead of filling the disk.
inline constexpr long long kSqliteTemporarySpace = 1LL << 30;

struct ConnectionOptions {
  std::chrono::seconds statementTimeout = kDefaultStatementTimeout;  // zero: no limit
  // Called now and then (many times a second) while SQLite runs a query, to show that it runs.
  std::function<void()> whileRunning{};
  long long temporarySpace = kSqliteTemporarySpace;  // bytes, on SQLite
};

// Opens the default connection, replacing any open one: a PostgreSQL server for a URI
// ("postgresql://…" in any letter case, database_location.h; the password from libpq's usual
// sources), otherwise the SQLite database at that path. A SQLite file that does not exist or is not a
// database raises "Não foi possível abrir o banco de dados '<path>': <reason>." (a password the path
// may carry masked); it is opened read-write but never created. A server that cannot be reached raises a message naming the server, the database and the
// reason, never the password. After a failed open there is no default connection.
ZRW_API void OpenDefaultDatabase(const std::string& location, const ConnectionOptions& options = {});
ZRW_API void CloseDefaultDatabase() noexcept;
ZRW_API bool HasDefaultDatabase() noexcept;

// The default connection; raises "Nenhum banco de dados aberto." when none is open.
TzSQLConnection& DefaultConnection();

}  // namespace zrw::runtime
