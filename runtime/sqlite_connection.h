// A database connection of the host on SQLite.
#pragma once

#include <sqlite3.h>

#include <string>

class TzSQLConnection {
 public:
  // Opens the existing database at `path` read-write (never creating it) and checks that it is one.
  // Raises "Não foi possível abrir o banco de dados '<path>': <reason>.".
  explicit TzSQLConnection(const std::string& path);
  ~TzSQLConnection();
  TzSQLConnection(const TzSQLConnection&) = delete;
  TzSQLConnection& operator=(const TzSQLConnection&) = delete;

  sqlite3* Handle() const noexcept { return db_; }

 private:
  sqlite3* db_ = nullptr;
};
