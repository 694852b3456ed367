// Copying a SQLite database into a PostgreSQL database: the tables made with the equivalent types and
// the rows sent with COPY, all in one transaction, so the server holds all of it or none.
//
// Declared types map as the runtime reads them back: INT/INTEGER bigint; REAL/FLOAT/DOUBLE double
// precision; DECIMAL/NUMERIC numeric with the declared precision; DATE date; DATETIME/TIMESTAMP
// timestamp; anything else text. Primary keys are kept. Names are made lower case, as the server folds
// names written without quotes, so queries that ran on SQLite find the tables and columns. Integers and texts go as they are, reals in
// their shortest exact form, so every value reads back equal.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "runtime/default_database.h"

namespace zrw::app {

struct PostgresCopyOptions {
  // Adds to every table a last column `rowid` with SQLite's row ids, for queries ordered by them.
  bool keepRowIds = false;
  // Told the rows copied so far, of all the tables' rows.
  std::function<void(long long copied, long long total)> progress;
  // How long the server may go without answering or taking the rows sent (zero: no limit), as the
  // report's queries may run on it.
  std::chrono::seconds answerTimeout = runtime::kDefaultStatementTimeout;
};

// Copies every table of `file` into the database `uri` names (the password from libpq's usual
// sources). A table of the same name already there, like any other failure, raises an Exception and
// leaves the server's database as it was; so does a server that does not answer within the timeout.
void CopySqliteToPostgres(const std::filesystem::path& file, const std::string& uri, const PostgresCopyOptions& options);

}  // namespace zrw::app
