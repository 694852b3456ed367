// Loading the binary rows of PostgreSQL results into the typed columns of a table, result after result.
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

#include <string_view>
#include <vector>

#include "runtime/dataset/table.h"
#include "runtime/sql/postgres/postgres_connection.h"

namespace zrw::runtime {

class PostgresRowLoader {
 public:
  explicit PostgresRowLoader(const PostgresConnection& connection) : connection_(connection) {}

  // Makes the columns from the first result; later calls do nothing. For a type the runtime cannot hold
  // it raises, naming the column and the type, whose name it asks the server: no command may be under
  // way on the connection then (HoldsEveryType tells beforehand).
  void Start(const PGresult* result);
  bool Started() const noexcept { return started_; }
  // Whether the runtime holds the type of every column of `result`.
  static bool HoldsEveryType(const PGresult* result);
  // Appends the rows of `result` (binary format).
  void Append(const PGresult* result);
  // Appends the rows of one message of a binary COPY's data (the first opens with the COPY's header,
  // the last may be its trailer); Start comes first. Data that is not rows of the columns started
  // raises.
  void AppendCopyData(std::string_view message);
  // The rows appended; an empty table when no result came.
  Table Finish() { return std::move(table_); }

 private:
  const PostgresConnection& connection_;
  Table table_;
  std::vector<Oid> types_;
  bool started_ = false;
  bool copyHeaderRead_ = false;
};

}  // namespace zrw::runtime
