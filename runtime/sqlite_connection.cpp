// Opening SQLite databases.
#include "runtime/sqlite_connection.h"

#include "host/exception.h"

namespace {

[[noreturn]] void RaiseCannotOpen(const std::string& path, const char* reason) {
  throw Exception("Não foi possível abrir o banco de dados '" + path + "': " + reason + ".");
}

}  // namespace

SqliteConnection::SqliteConnection(const std::string& path) {
  // One thread uses a connection at a time, so SQLite's own locking around every call can go.
  const int opened =
      sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (opened != SQLITE_OK) {
    const std::string reason = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(opened);
    sqlite3_close(db_);
    RaiseCannotOpen(path, reason.c_str());
  }
  // SQLite reads the file lazily; reading the schema now tells a non-database file at once.
  const int checked = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  if (checked != SQLITE_OK) {
    const std::string reason = sqlite3_errmsg(db_);
    sqlite3_close(db_);
    RaiseCannotOpen(path, reason.c_str());
  }
}

SqliteConnection::~SqliteConnection() { sqlite3_close(db_); }
