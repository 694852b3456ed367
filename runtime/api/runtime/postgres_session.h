// What the PostgreSQL connection and its queries share: owning libpq results, the server's messages
// made into the runtime's errors, the session's set-up and a transaction that ends on every way out.
#pragma once

#include <libpq-fe.h>

#include <chrono>
#include <functional>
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

// When the answers to a command sent now must have come: the statement timeout, after which the server
// cancels the command itself, and a grace; never without a timeout.
std::chrono::steady_clock::time_point AnswerDeadline(const PostgresConnection& connection);

// What a wait for the server waits for: the next result of the command under way (so that PQgetResult
// will not block), or all that libpq holds for the server sent (COPY data on a non-blocking connection).
enum class ServerWait { ForAnswer, UntilSent };
// How it ended: in time; past the deadline, the command cancelled and the cancel answered; or not even
// the cancel answered, when the server no longer answers and the connection is to be given up.
enum class ServerAnswer { InTime, AfterCancel, None };

// Waits on `handle` for what `wait` says, no later than `deadline` (time_point::max(): without one);
// past it the command is cancelled and its answer waited for a little longer.
ZRW_API ServerAnswer AwaitServer(pg_conn* handle, std::chrono::steady_clock::time_point deadline, ServerWait wait);

// The next result of the command under way, as NextResult gives it, waiting for the server no later
// than `deadline`. Past it the command is cancelled; when the server answers not even the cancel, the
// connection is given up and this raises "A consulta passou do tempo limite de N s no <server>, que
// não respondeu nem ao cancelamento: a conexão foi encerrada.", so a server that stops answering
// never holds the run past its timeout for long.
ZRW_API PostgresResult AwaitNextResult(const PostgresConnection& connection,
                                       std::chrono::steady_clock::time_point deadline);

// Asks the server to cancel the command under way on a connection, from any thread (nothing when none
// is, or the connection was given up); the command's results still come, the last of them the
// cancel's error, and are taken as usual.
class CommandCanceller {
 public:
  explicit CommandCanceller(const PostgresConnection& connection);
  explicit CommandCanceller(pg_conn* handle);
  ~CommandCanceller();
  CommandCanceller(const CommandCanceller&) = delete;
  CommandCanceller& operator=(const CommandCanceller&) = delete;

  void Cancel() const noexcept;

 private:
  PGcancel* cancel_;
};

// Sends `copy`, a COPY ... TO STDOUT, and hands each message of its data to `row` as the server sent it,
// waiting for each no later than the answer deadline as AwaitNextResult does; returns the command's
// last result (its end, or its first error), as Exchange does.
PostgresResult ReceiveCopy(const PostgresConnection& connection, const std::string& copy,
                           const std::function<void(std::string_view)>& row);

// Sends a command with `send` (PQsendQuery, PQsendQueryParams) and returns its last result, or its
// first error, as PQexec would, waiting no later than the answer deadline. A failure to send raises.
PostgresResult Exchange(const PostgresConnection& connection, const std::function<int(pg_conn*)>& send);

// Raises the error of a failed command: the statement timeout, a lost connection or the server's
// message, each naming the server and the database. `result` may be null (libpq gave none).
[[noreturn]] void RaiseServerError(const PostgresConnection& connection, const PGresult* result);

// Runs commands without parameters or rows; a failure raises as above.
void Execute(const PostgresConnection& connection, const char* sql);

// UTF-8 on both sides, TimeZone UTC, DateStyle ISO with day first, and the statement timeout.
void SetUpSession(const PostgresConnection& connection);

// BEGIN (READ ONLY unless writing is allowed) now; ROLLBACK when it goes without Commit. Within a
// transaction under way (`nested`), a savepoint instead, rolled back to when it goes without Commit.
class ServerTransaction {
 public:
  ServerTransaction(const PostgresConnection& connection, bool readOnly, bool nested = false);
  ~ServerTransaction();
  ServerTransaction(const ServerTransaction&) = delete;
  ServerTransaction& operator=(const ServerTransaction&) = delete;

  void Commit();

 private:
  const PostgresConnection& connection_;
  bool nested_;
  bool open_ = true;
};

}  // namespace zrw::runtime
