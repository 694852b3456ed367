// Opening SQLite databases.
#include "runtime/sql/sqlite/sqlite_connection.h"

#include "host/exception.h"
#include "runtime/database_location.h"
#include "runtime/text/messages.h"

namespace {

[[noreturn]] void RaiseCannotOpen(const std::string& path, const char* reason) {
  throw Exception(zrw::runtime::Say("Cannot open the database '{0}': {1}.", {zrw::runtime::MaskedLocation(path), reason}));
}

}  // namespace

// Virtual machine steps between two calls of the progress handler: a few thousand calls a second.
constexpr int kProgressSteps = 10'000;

SqliteConnection::SqliteConnection(const std::string& path, const zrw::runtime::ConnectionOptions& options)
    : options_(options), temporarySpace_(options.temporarySpace) {
  // One thread uses a connection at a time, so SQLite's own locking around every call can go.
  const int opened =
      sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                      temporarySpace_.Name());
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
  sqlite3_progress_handler(db_, kProgressSteps, &SqliteConnection::WhileRunning, this);
}

int SqliteConnection::WhileRunning(void* connection) {
  auto& self = *static_cast<SqliteConnection*>(connection);
  if (self.options_.statementTimeout.count() > 0 && std::chrono::steady_clock::now() > self.deadline_) {
    self.timedOut_ = true;
    return 1;
  }
  if (self.options_.whileRunning) self.options_.whileRunning();
  return 0;
}

SqliteConnection::~SqliteConnection() { sqlite3_close(db_); }
