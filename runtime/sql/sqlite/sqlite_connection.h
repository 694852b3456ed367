// A database connection of the host on SQLite: a database file, opened read-write but never created.
//
// Placeholders `:name` are bound by SQLite itself. Column types come from the declared type of each
// result column (INT/INTEGER integer; REAL/FLOAT/DOUBLE double; DECIMAL/NUMERIC decimal, read exactly
// from the value's text; DATE date; DATETIME/TIMESTAMP date-time; anything else text); a column without
// a declared type follows the storage class of its values. Cells load straight into the typed columns.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <string>

#include "runtime/default_database.h"
#include "runtime/sql/connection.h"
#include "runtime/sql/sqlite/sqlite_temporary_space.h"

class SqliteConnection final : public TzSQLConnection {
 public:
  // Opens the existing database at `path` and checks that it is one.
  // Raises "Não foi possível abrir o banco de dados '<path>': <reason>.".
  // A query that runs past `options.statementTimeout` is interrupted with
  // "A consulta passou do tempo limite de <N> s e foi interrompida."; one whose temporary space passes
  // `options.temporarySpace` with "A consulta precisou de mais de <N> MiB de espaço temporário e foi
  // interrompida.". A lock another connection holds is waited for up to the statement timeout.
  SqliteConnection(const std::string& path, const zrw::runtime::ConnectionOptions& options);
  ~SqliteConnection() override;

  zrw::runtime::Table Run(const zrw::runtime::QueryRequest& request) override;

  // A write lock taken on a connection of its own holds off every commit: in a rollback journal a
  // reader alone would, but in a write-ahead log readers never stop writers.
  zrw::runtime::ReadingView BeginSharedReading() override;
  void JoinSharedReading(const std::string& snapshot) override;
  void EndSharedReading() override;

 private:
  // SQLite's progress handler: a non-zero answer interrupts the running statement.
  static int WhileRunning(void* connection);

  // Starts a read transaction that holds its view of the database until EndSharedReading.
  void BeginReading();

  std::string path_;
  zrw::runtime::ConnectionOptions options_;
  zrw::runtime::TemporarySpaceVfs temporarySpace_;
  sqlite3* db_ = nullptr;
  std::chrono::steady_clock::time_point deadline_;
  bool timedOut_ = false;
};
