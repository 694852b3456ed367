// What the PostgreSQL connection and its queries share: owning libpq results, the server's messages
// made into the runtime's errors, the session's set-up and a transaction that ends on every way out.
#pragma once

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <string_view>

#include "runtime/sql/postgres/postgres_connection.h"

namespace zrw::runtime {

struct ClearResult {
  void operator()(PGresult* result) const noexcept { PQclear(result); }
};
using PostgresResult = std::unique_ptr<PGresult, ClearResult>;

// The next result of the command under way, or null once it is done, as PQgetResult gives it. A COPY
// the server started is ended at once (the runtime neither sends nor takes COPY data), so no result
// repeats and a loop over the results ends.
ZRW_API PostgresResult NextResult(pg_conn* handle);

// Takes and drops every result left of the command under way; ends however the server answers.
ZRW_API void DiscardResults(pg_conn* handle);

// Raises the error of a failed command: the statement timeout, a lost connection or the server's
// message, each naming the server and the database. `result` may be null (libpq gave none).
[[noreturn]] void RaiseServerError(const PostgresConnection& connection, const PGresult* result);

// Runs commands without parameters or rows; a failure raises as above.
void Execute(const PostgresConnection& connection, const char* sql);

// UTF-8 on both sides, TimeZone UTC, DateStyle ISO with day first, and the statement timeout.
void SetUpSession(const PostgresConnection& connection);

// BEGIN (READ ONLY unless writing is allowed) now; ROLLBACK when it goes without Commit.
class ServerTransaction {
 public:
  ServerTransaction(const PostgresConnection& connection, bool readOnly);
  ~ServerTransaction();
  ServerTransaction(const ServerTransaction&) = delete;
  ServerTransaction& operator=(const ServerTransaction&) = delete;

  void Commit();

 private:
  const PostgresConnection& connection_;
  bool open_ = true;
};

}  // namespace zrw::runtime
