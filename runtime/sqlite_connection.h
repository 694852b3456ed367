// A database connection of the host on SQLite: a database file, opened read-write but never created.
//
// Placeholders `:name` are bound by SQLite itself. Column types come from the declared type of each
// result column (INT/INTEGER integer; REAL/FLOAT/DOUBLE double; DECIMAL/NUMERIC decimal, read exactly
// from the value's text; DATE date; DATETIME/TIMESTAMP date-time; anything else text); a column without
// a declared type follows the storage class of its values. Cells load straight into the typed columns.
#pragma once

#include <sqlite3.h>

#include <string>

#include "runtime/connection.h"

class SqliteConnection final : public TzSQLConnection {
 public:
  // Opens the existing database at `path` and checks that it is one.
  // Raises "Não foi possível abrir o banco de dados '<path>': <reason>.".
  explicit SqliteConnection(const std::string& path);
  ~SqliteConnection() override;

  zrw::runtime::Table Run(const zrw::runtime::QueryRequest& request) override;

 private:
  sqlite3* db_ = nullptr;
};
