// Loading the binary rows of PostgreSQL results into the typed columns of a table, chunk after chunk.
//
//   boolean                       integer (0 or 1)
//   smallint, integer, bigint     integer (64 bits)
//   real, double precision        double
//   numeric                       decimal, exact; more than four decimal places that are not zeros,
//                                 or more than 14 integer digits, raise naming the column
//   text, varchar, char, name     text
//   date                          date
//   timestamp, timestamptz        date-time (timestamptz in the session's time zone, UTC), to the
//                                 millisecond (finer parts are cut towards the past)
// Any other type raises naming the column and the type, before any row is read.
#pragma once

#include <libpq-fe.h>

#include <functional>
#include <vector>

#include "runtime/dataset/table.h"
#include "runtime/sql/postgres/postgres_connection.h"

namespace zrw::runtime {

class PostgresRowLoader {
 public:
  explicit PostgresRowLoader(const PostgresConnection& connection) : connection_(connection) {}

  // Makes the columns from the first result (raising for a type the runtime cannot hold); later calls
  // do nothing.
  void Start(const PGresult* result);
  // Appends the rows of `result` (binary format), calling `between` every few hundred rows, so that
  // the caller can take in what the server sends meanwhile.
  void Append(const PGresult* result, const std::function<void()>& between = {});
  // The rows appended; an empty table when no result came.
  Table Finish() { return std::move(table_); }

 private:
  const PostgresConnection& connection_;
  Table table_;
  std::vector<Oid> types_;
  bool started_ = false;
};

}  // namespace zrw::runtime
