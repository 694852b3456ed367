// Running a statement on the PostgreSQL server: a query through a binary cursor fetched in chunks, so
// the rows stream into the table; any other statement (one that may write, EXPLAIN, SHOW...), which a
// cursor cannot hold, in a single round with its result whole.
#include <chrono>
#include <optional>

#include "host/exception.h"
#include "runtime/names.h"
#include "runtime/postgres_session.h"
#include "runtime/sql/postgres/postgres_connection.h"
#include "runtime/sql/postgres/postgres_rows.h"
#include "runtime/sql/postgres/postgres_statement.h"
#include "runtime/sql_placeholders.h"
#include "runtime/text/messages.h"

namespace zrw::runtime {
namespace {

// Rows a fetch brings: large enough that the round trips do not count, small enough that a chunk is
// a few megabytes beside the table.
constexpr int kChunkRows = 10'000;
constexpr int kBinary = 1;

using Clock = std::chrono::steady_clock;

PostgresResult RunStatement(const PostgresConnection& connection, const std::string& text,
                            const ServerStatement& statement, int resultFormat) {
  const std::vector<const char*> values = statement.ValuePointers();
  return Exchange(connection, [&](pg_conn* handle) {
    return PQsendQueryParams(handle, text.c_str(), static_cast<int>(values.size()), statement.types.data(),
                             values.data(), nullptr, nullptr, resultFormat);
  });
}

// The time left of the statement timeout, as the statement_timeout of the next fetch, so that the
// whole query and not each fetch is bounded.
class Deadline {
 public:
  explicit Deadline(const PostgresConnection& connection)
      : connection_(connection), end_(Clock::now() + connection.StatementTimeout()) {}

  std::string NextFetch() const {
    const std::string fetch = "FETCH FORWARD " + std::to_string(kChunkRows) + " FROM zrw_rows";
    if (connection_.StatementTimeout().count() == 0) return fetch;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end_ - Clock::now()).count();
    // The server cancels at once when no time is left, giving the same error as any other timeout.
    return "SET LOCAL statement_timeout = " + std::to_string(left > 0 ? left : 1) + "; " + fetch;
  }

 private:
  const PostgresConnection& connection_;
  Clock::time_point end_;
};

void SendFetch(const PostgresConnection& connection, const Deadline& deadline) {
  if (PQsendQuery(connection.Handle(), deadline.NextFetch().c_str()) != 1) RaiseServerError(connection, nullptr);
}

// The rows of the fetch sent last, or its error: the first answer that is not the SET's.
PostgresResult FetchedChunk(const PostgresConnection& connection) {
  PostgresResult chunk;
  const Clock::time_point deadline = AnswerDeadline(connection);
  while (PostgresResult next = AwaitNextResult(connection, deadline)) {
    if (chunk == nullptr && PQresultStatus(next.get()) != PGRES_COMMAND_OK) chunk = std::move(next);
  }
  if (PQresultStatus(chunk.get()) != PGRES_TUPLES_OK) RaiseServerError(connection, chunk.get());
  return chunk;
}

// What the server answers to a cursor over a statement that is not a query.
bool NotACursorQuery(const PGresult* result) {
  const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
  const std::string_view code = state != nullptr ? state : "";
  return code == "42601" /* syntax error */ || code == "0A000" /* feature not supported */;
}

// The statement without the blanks and semicolons that may end it, which a cursor's query cannot hold.
std::string_view WithoutEnd(std::string_view text) {
  const std::size_t end = text.find_last_not_of(" \t\r\n;");
  return text.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

// The rows of a query, or nullopt when the statement is not one (the transaction is then failed).
std::optional<Table> ReadCursor(const PostgresConnection& connection, const ServerStatement& statement) {
  const PostgresResult declared = RunStatement(
      connection, "DECLARE zrw_rows BINARY NO SCROLL CURSOR FOR " + std::string(WithoutEnd(statement.text)), statement, 0);
  if (PQresultStatus(declared.get()) != PGRES_COMMAND_OK) {
    if (NotACursorQuery(declared.get())) return std::nullopt;
    RaiseServerError(connection, declared.get());
  }
  const Deadline deadline(connection);
  PostgresRowLoader rows(connection);
  pg_conn* const handle = connection.Handle();
  SendFetch(connection, deadline);
  while (true) {
    const PostgresResult chunk = FetchedChunk(connection);
    rows.Start(chunk.get());
    // The server makes the next chunk while this one is loaded, and what it sends is taken in every
    // few hundred rows, so neither side waits for the other.
    const bool more = PQntuples(chunk.get()) == kChunkRows;
    if (more) SendFetch(connection, deadline);
    rows.Append(chunk.get(), [handle] { PQconsumeInput(handle); });
    if (!more) break;
  }
  return rows.Finish();
}

// COPY runs on the server under the role's rights whatever the transaction (to a program, to a file) and
// talks a protocol of its own that no query needs; an anonymous code block can run one in turn, so a
// reading statement may be neither.
void RefuseCommandsOutsideQueries(const PostgresConnection& connection, const QueryRequest& request) {
  const std::string_view command = LeadingWord(request.sql);
  if (EqualsIgnoreCase(command, "copy") || (request.readOnly && EqualsIgnoreCase(command, "do"))) {
    throw Exception(Say("The command '{0}' is not run on {1}: COPY, and DO in a read, would run on the server "
                        "with the user's rights; read the rows with SELECT.",
                        {command, connection.Where()}));
  }
}

Table ReadWhole(const PostgresConnection& connection, const ServerStatement& statement) {
  const PostgresResult result = RunStatement(connection, statement.text, statement, kBinary);
  const ExecStatusType status = PQresultStatus(result.get());
  if (status == PGRES_COMMAND_OK) return Table{};
  if (status != PGRES_TUPLES_OK) RaiseServerError(connection, result.get());
  PostgresRowLoader rows(connection);
  rows.Append(result.get());
  return rows.Finish();
}

}  // namespace
}  // namespace zrw::runtime

using namespace zrw::runtime;

Table PostgresConnection::Run(const QueryRequest& request) {
  RefuseCommandsOutsideQueries(*this, request);
  const ServerStatement statement = MakeServerStatement(request.sql, request.params, request.unbound);
  {
    ServerTransaction transaction(*this, request.readOnly);
    if (std::optional<Table> rows = ReadCursor(*this, statement)) {
      transaction.Commit();
      return std::move(*rows);
    }
  }
  ServerTransaction transaction(*this, request.readOnly);
  Table table = ReadWhole(*this, statement);
  transaction.Commit();
  return table;
}
