// Writing a SQLite database row by row: the open file and prepared INSERT statements whose values are
// bound in column order. Used to build the demo database; every failure raises an Exception naming
// what could not be done.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace zrw::app {

class SqliteWriter {
 public:
  // Opens `file`, creating it when missing; messages name `shownAs`, the file the user asked for, which
  // `file` may be written in place of.
  SqliteWriter(const std::filesystem::path& file, const std::filesystem::path& shownAs);
  ~SqliteWriter();
  SqliteWriter(const SqliteWriter&) = delete;
  SqliteWriter& operator=(const SqliteWriter&) = delete;

  // Runs statements without parameters (the schema, the transaction).
  void Execute(const char* sql);

  [[noreturn]] void FailToWrite() const;
  sqlite3* Handle() const noexcept { return handle_; }

 private:
  std::string shownAs_;  // with a password it may carry masked
  sqlite3* handle_ = nullptr;
};

// A prepared INSERT: bind each value in column order, then `Insert` writes the row.
class Inserter {
 public:
  // `database` must outlive the inserter.
  Inserter(SqliteWriter& database, const char* sql);
  ~Inserter();
  Inserter(const Inserter&) = delete;
  Inserter& operator=(const Inserter&) = delete;

  Inserter& Integer(long long value);
  Inserter& Real(double value);
  Inserter& Text(std::string_view value);
  void Insert();

 private:
  SqliteWriter& database_;
  sqlite3_stmt* statement_ = nullptr;
  int column_ = 0;
};

}  // namespace zrw::app
