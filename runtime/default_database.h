// The process's default database connection, which the host application opens for the report's
// database and every query without a connection of its own runs on.
//
// Only the host application, the runtime and tests use this header; modules see host/ alone.
#pragma once

#include <string>

#include "host/zrw_api.h"

class TzSQLConnection;

namespace zrw::runtime {

// Opens the SQLite database at `path` as the default connection, replacing any open one. A file that
// does not exist or is not a database raises "Não foi possível abrir o banco de dados '<path>': <reason>."
// The database is opened read-write but never created. After a failed open there is no default
// connection.
ZRW_API void OpenDefaultDatabase(const std::string& path);
ZRW_API void CloseDefaultDatabase() noexcept;
ZRW_API bool HasDefaultDatabase() noexcept;

// The default connection; raises "Nenhum banco de dados aberto." when none is open.
TzSQLConnection& DefaultConnection();

}  // namespace zrw::runtime
