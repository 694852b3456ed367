// Writing rows into SQLite with prepared statements.
#include "app/demo/sqlite_writer.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <string>

#include "app/i18n/messages.h"
#include "host/exception.h"
#include "runtime/database_location.h"

namespace zrw::app {

SqliteWriter::SqliteWriter(const std::filesystem::path& file, const std::filesystem::path& shownAs)
    : shownAs_(runtime::MaskedLocation(shownAs.string())) {
  // SQLite usually sets the handle even when the open fails, so both the reason and the close
  // below depend on it.
  const int status =
      sqlite3_open_v2(file.c_str(), &handle_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (status != SQLITE_OK) {
    // A failed connection carries the detailed message; the handle is null only when SQLite could
    // not allocate it, and then the status code alone gives the text.
    const std::string reason = handle_ != nullptr ? sqlite3_errmsg(handle_) : sqlite3_errstr(status);
    // The destructor does not run for a constructor that throws, so the handle is closed here,
    // after the message it owns was copied.
    sqlite3_close(handle_);
    throw Exception(Say("Cannot open the database '{}': {}.", shownAs_, reason));
  }
}

// sqlite3_close refuses to close while prepared statements remain, so every Inserter on this
// database has to be gone first.
SqliteWriter::~SqliteWriter() { sqlite3_close(handle_); }

void SqliteWriter::Execute(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(handle_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    // Copied before sqlite3_free releases SQLite's buffer.
    const std::string reason = message != nullptr ? message : Tr("unknown error");
    sqlite3_free(message);
    throw Exception(Say("Cannot write the database '{}': {}.", shownAs_, reason));
  }
}

void SqliteWriter::FailToWrite() const {
  throw Exception(Say("Cannot write the database '{}': {}.", shownAs_, sqlite3_errmsg(handle_)));
}

Inserter::Inserter(SqliteWriter& database, const char* sql) : database_(database) {
  // A failed prepare leaves the statement null, so the throw leaks nothing.
  if (sqlite3_prepare_v2(database.Handle(), sql, -1, &statement_, nullptr) != SQLITE_OK)
    database.FailToWrite();
}

Inserter::~Inserter() { sqlite3_finalize(statement_); }

Inserter& Inserter::Integer(long long value) {
  // SQLite numbers parameters from 1, so the increment comes first: from 0, the first bind of a
  // row goes to parameter 1.
  sqlite3_bind_int64(statement_, ++column_, value);
  return *this;
}

Inserter& Inserter::Real(double value) {
  sqlite3_bind_double(statement_, ++column_, value);
  return *this;
}

Inserter& Inserter::Text(std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes now, so the caller's text may go away before
  // Insert.
  sqlite3_bind_text(statement_, ++column_, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  return *this;
}

void Inserter::Insert() {
  if (sqlite3_step(statement_) != SQLITE_DONE) database_.FailToWrite();
  // The statement must be reset before it takes new values. A reset keeps the old bindings, so a
  // column not bound again would repeat the previous row's value.
  sqlite3_reset(statement_);
  column_ = 0;
}

}  // namespace zrw::app
