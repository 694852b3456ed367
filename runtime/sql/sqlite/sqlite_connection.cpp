// Opening SQLite databases.
#include "runtime/sql/sqlite/sqlite_connection.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "host/exception.h"
#include "runtime/database_location.h"
#include "runtime/text/messages.h"

namespace {

[[noreturn]] void RaiseCannotOpen(const std::string& path, const char* reason) {
  throw Exception(zrw::runtime::Say("Cannot open the database '{0}': {1}.", {zrw::runtime::MaskedLocation(path), reason}));
}

// How long a lock another connection holds is waited for: the statement timeout, or without end.
int LockWait(std::chrono::seconds statementTimeout) {
  if (statementTimeout.count() == 0) return std::numeric_limits<int>::max();
  return static_cast<int>(std::min<long long>(statementTimeout.count() * 1000, std::numeric_limits<int>::max()));
}

// A connection of its own in a write transaction, which no other connection can commit beside; null
// when the file may not be written here (then readers alone hold writers off, as in a rollback journal).
std::shared_ptr<void> HoldWriteLock(const std::string& path, std::chrono::seconds statementTimeout) {
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  const std::shared_ptr<void> lock(raw, &sqlite3_close);
  if (opened != SQLITE_OK) RaiseCannotOpen(path, raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(opened));
  sqlite3_busy_timeout(raw, LockWait(statementTimeout));
  const int begun = sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (begun == SQLITE_OK) return lock;
  if (begun == SQLITE_READONLY) return nullptr;
  const std::string where = zrw::runtime::MaskedLocation(path);
  if (begun == SQLITE_BUSY) {
    throw Exception(zrw::runtime::Say(
        "Another program has been writing to the database '{0}' for more than {1} s: the figures could not be "
        "read as of one moment.",
        {where, std::to_string(statementTimeout.count())}));
  }
  throw Exception(zrw::runtime::Say("The figures of the database '{0}' could not be read as of one moment: {1}.",
                                    {where, sqlite3_errmsg(raw)}));
}

}  // namespace

// Virtual machine steps between two calls of the progress handler: a few thousand calls a second.
constexpr int kProgressSteps = 10'000;

SqliteConnection::SqliteConnection(const std::string& path, const zrw::runtime::ConnectionOptions& options)
    : path_(path), options_(options), temporarySpace_(options.temporarySpace) {
  // One thread uses a connection at a time, so SQLite's own locking around every call can go.
  const int opened =
      sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                      temporarySpace_.Name());
  if (opened != SQLITE_OK) {
    const std::string reason = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(opened);
    sqlite3_close(db_);
    RaiseCannotOpen(path, reason.c_str());
  }
  sqlite3_busy_timeout(db_, LockWait(options.statementTimeout));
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

zrw::runtime::ReadingView SqliteConnection::BeginSharedReading() {
  zrw::runtime::ReadingView view{.snapshot = {}, .changesHeldOff = HoldWriteLock(path_, options_.statementTimeout)};
  BeginReading();
  return view;
}

void SqliteConnection::JoinSharedReading(const std::string&) { BeginReading(); }

void SqliteConnection::BeginReading() {
  deadline_ = std::chrono::steady_clock::now() + options_.statementTimeout;
  // A transaction takes its view of the database at its first read.
  if (sqlite3_exec(db_, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
    const std::string reason = sqlite3_errmsg(db_);
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw Exception(zrw::runtime::Say("The query failed: {0}.", {reason}));
  }
}

void SqliteConnection::EndSharedReading() {
  if (sqlite3_get_autocommit(db_) != 0) return;
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    throw Exception(zrw::runtime::Say("The query failed: {0}.", {sqlite3_errmsg(db_)}));
  }
}
