// The PostgreSQL session: its set-up, its transactions and its errors.
#include "runtime/postgres_session.h"

#include <poll.h>

#include <cerrno>
#include <limits>

#include "host/exception.h"
#include "runtime/text/messages.h"

namespace zrw::runtime {
namespace {

// The SQLSTATE of a statement the server cancelled (the statement timeout among the causes).
constexpr std::string_view kQueryCanceled = "57014";

std::string_view Field(const PGresult* result, int field) {
  const char* value = result != nullptr ? PQresultErrorField(result, field) : nullptr;
  return value != nullptr ? std::string_view(value) : std::string_view();
}

// Ends the COPY that `status` says is under way. libpq then goes on to the command's end or, when the
// connection fails meanwhile, gives its error and is done: either way the COPY state is left.
void EndCopy(pg_conn* handle, ExecStatusType status) {
  if (status == PGRES_COPY_IN || status == PGRES_COPY_BOTH) PQputCopyEnd(handle, "zrw sends no COPY data");
  if (status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH) {
    char* data = nullptr;
    while (PQgetCopyData(handle, &data, 0) > 0) PQfreemem(data);
  }
}

using Clock = std::chrono::steady_clock;

// How long past the statement timeout the server's own cancel may take to arrive, and how long a
// cancel of the runtime's.
constexpr std::chrono::seconds kAnswerGrace{2};
constexpr std::chrono::seconds kCancelGrace{2};

enum class Input { Taken, Failed, Late };

// Waits for the server's next bytes (with POLLOUT in `events`, or room to send more) no later than
// `deadline` and has libpq take in what came.
Input TakeInput(pg_conn* handle, Clock::time_point deadline, short events = POLLIN) {
  const int socket = PQsocket(handle);
  if (socket < 0) return Input::Failed;
  int wait = -1;
  if (deadline != Clock::time_point::max()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return Input::Late;
    wait = static_cast<int>(std::min<long long>(left, std::numeric_limits<int>::max()));
  }
  pollfd ready{socket, events, 0};
  if (poll(&ready, 1, wait) < 0 && errno != EINTR) return Input::Failed;
  return PQconsumeInput(handle) == 0 ? Input::Failed : Input::Taken;
}

// Waits until libpq holds the next result of the command under way, so that PQgetResult will not
// block; false when `deadline` passes first. A failed connection counts as an answer (PQgetResult
// then gives its error).
bool WaitForAnswer(pg_conn* handle, Clock::time_point deadline) {
  while (PQisBusy(handle) != 0) {
    const Input input = TakeInput(handle, deadline);
    if (input != Input::Taken) return input == Input::Failed;
  }
  return true;
}

// Waits until more of a COPY's data came in, so that PQgetCopyData has more to give; false when
// `deadline` passes first. A failed connection counts (PQgetCopyData then tells the end).
bool WaitForInput(pg_conn* handle, Clock::time_point deadline) { return TakeInput(handle, deadline) != Input::Late; }

// Waits until a non-blocking connection has sent what libpq holds for the server, taking in what the
// server sends meanwhile; false when `deadline` passes first. A failed connection counts as sent
// (the next call gives its error).
bool WaitUntilSent(pg_conn* handle, Clock::time_point deadline) {
  while (PQflush(handle) == 1) {
    const Input input = TakeInput(handle, deadline, POLLIN | POLLOUT);
    if (input != Input::Taken) return input == Input::Failed;
  }
  return true;
}

// Waits with `wait` (false when its deadline passed first) no later than `deadline`; past it cancels
// the command and waits with it a little longer.
template <class Wait>
ServerAnswer WaitCancelling(pg_conn* handle, Clock::time_point deadline, Wait wait) {
  if (wait(handle, deadline)) return ServerAnswer::InTime;
  CommandCanceller(handle).Cancel();
  return wait(handle, Clock::now() + kCancelGrace) ? ServerAnswer::AfterCancel : ServerAnswer::None;
}

}  // namespace

PostgresResult NextResult(pg_conn* handle) {
  PostgresResult result(PQgetResult(handle));
  EndCopy(handle, PQresultStatus(result.get()));
  return result;
}

Clock::time_point AnswerDeadline(const PostgresConnection& connection) {
  if (connection.StatementTimeout().count() == 0) return Clock::time_point::max();
  return Clock::now() + connection.StatementTimeout() + kAnswerGrace;
}

// As WaitCancelling, and gives the connection up when even the cancel goes unanswered.
template <class Wait>
void WaitOrCancel(const PostgresConnection& connection, Clock::time_point deadline, Wait wait) {
  if (WaitCancelling(connection.Handle(), deadline, wait) != ServerAnswer::None) return;
  connection.GiveUp();
  throw Exception(Say("The query passed the time limit of {0} s on {1}, which did not answer even the "
                      "cancel: the connection was closed.",
                      {std::to_string(connection.StatementTimeout().count()), connection.Where()}));
}

ServerAnswer AwaitServer(pg_conn* handle, Clock::time_point deadline, ServerWait wait) {
  return wait == ServerWait::UntilSent ? WaitCancelling(handle, deadline, WaitUntilSent)
                                       : WaitCancelling(handle, deadline, WaitForAnswer);
}

PostgresResult AwaitNextResult(const PostgresConnection& connection, Clock::time_point deadline) {
  WaitOrCancel(connection, deadline, WaitForAnswer);
  return NextResult(connection.Handle());
}

PostgresResult ReceiveCopy(const PostgresConnection& connection, const std::string& copy,
                           const std::function<void(std::string_view)>& row) {
  pg_conn* const handle = connection.Handle();
  if (PQsendQuery(handle, copy.c_str()) != 1) RaiseServerError(connection, nullptr);
  const Clock::time_point deadline = AnswerDeadline(connection);
  WaitOrCancel(connection, deadline, WaitForAnswer);
  PostgresResult started(PQgetResult(handle));
  if (PQresultStatus(started.get()) == PGRES_COPY_OUT) {
    while (true) {
      char* data = nullptr;
      const int length = PQgetCopyData(handle, &data, 1);
      if (length == 0) {
        WaitOrCancel(connection, deadline, WaitForInput);
        continue;
      }
      if (length < 0) break;  // the end, or a failure that the last result tells
      const std::unique_ptr<char, decltype(&PQfreemem)> owned(data, PQfreemem);
      row(std::string_view(data, static_cast<std::size_t>(length)));
    }
  }
  PostgresResult last;
  if (PQresultStatus(started.get()) != PGRES_COPY_OUT) last = std::move(started);
  while (PostgresResult next = AwaitNextResult(connection, deadline)) {
    if (last == nullptr || PQresultStatus(last.get()) != PGRES_FATAL_ERROR) last = std::move(next);
  }
  return last;
}

CommandCanceller::CommandCanceller(pg_conn* handle) : cancel_(handle != nullptr ? PQgetCancel(handle) : nullptr) {}

CommandCanceller::CommandCanceller(const PostgresConnection& connection) : CommandCanceller(connection.Handle()) {}

CommandCanceller::~CommandCanceller() { PQfreeCancel(cancel_); }

void CommandCanceller::Cancel() const noexcept {
  char error[256];
  if (cancel_ != nullptr) PQcancel(cancel_, error, sizeof error);
}

PostgresResult Exchange(const PostgresConnection& connection, const std::function<int(pg_conn*)>& send) {
  if (send(connection.Handle()) != 1) RaiseServerError(connection, nullptr);
  const Clock::time_point deadline = AnswerDeadline(connection);
  PostgresResult last;
  while (PostgresResult next = AwaitNextResult(connection, deadline)) {
    if (last == nullptr || PQresultStatus(last.get()) != PGRES_FATAL_ERROR) last = std::move(next);
  }
  return last;
}

void RaiseServerError(const PostgresConnection& connection, const PGresult* result) {
  const std::string message = ServerMessage(
      result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(connection.Handle()), connection.Secrets());
  if (PQstatus(connection.Handle()) != CONNECTION_OK) {
    throw Exception(Say("The connection to {0} was lost: {1}", {connection.Where(), message}));
  }
  if (Field(result, PG_DIAG_SQLSTATE) == kQueryCanceled) {
    throw Exception(Say("The query passed the time limit of {0} s on {1} and was cancelled.",
                        {std::to_string(connection.StatementTimeout().count()), connection.Where()}));
  }
  const std::string_view primary = Field(result, PG_DIAG_MESSAGE_PRIMARY);
  throw Exception(Say("The query failed on {0}: {1}",
                      {connection.Where(), primary.empty() ? message : ServerMessage(primary, connection.Secrets())}));
}

void Execute(const PostgresConnection& connection, const char* sql) {
  const PostgresResult result = Exchange(connection, [sql](pg_conn* handle) { return PQsendQuery(handle, sql); });
  if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) RaiseServerError(connection, result.get());
}

void SetUpSession(const PostgresConnection& connection) {
  const std::string timeout =
      "SET statement_timeout = " + std::to_string(connection.StatementTimeout().count() * 1000);
  Execute(connection, "SET TimeZone = 'UTC'");
  Execute(connection, "SET DateStyle = 'ISO, DMY'");
  Execute(connection, timeout.c_str());
}

ServerTransaction::ServerTransaction(const PostgresConnection& connection, bool readOnly, bool nested)
    : connection_(connection), nested_(nested) {
  Execute(connection, nested ? "SAVEPOINT zrw_query" : readOnly ? "BEGIN TRANSACTION READ ONLY" : "BEGIN");
}

ServerTransaction::~ServerTransaction() {
  if (!open_ || connection_.Handle() == nullptr) return;
  try {
    // A statement still under way when loading failed ends first: one command at a time.
    const Clock::time_point deadline = AnswerDeadline(connection_);
    while (AwaitNextResult(connection_, deadline) != nullptr) {
    }
    Execute(connection_, nested_ ? "ROLLBACK TO SAVEPOINT zrw_query" : "ROLLBACK");
  } catch (const Exception&) {
    // The error that ended the transaction is the one to tell; the server rolls back on its own.
  }
}

void ServerTransaction::Commit() {
  open_ = false;
  Execute(connection_, nested_ ? "RELEASE SAVEPOINT zrw_query" : "COMMIT");
}

}  // namespace zrw::runtime
