// Running a statement on the PostgreSQL server: a query's rows by a binary COPY of it (postgres_copy.h);
// any other statement, or one the COPY leaves, sent once with its parameters, its rows streaming one at
// a time in binary (libpq's single-row mode) into the typed columns. Either way the server's result is
// never held whole beside the table and no round trip waits between chunks.
#include "host/exception.h"
#include "runtime/names.h"
#include "runtime/postgres_session.h"
#include <optional>

#include "runtime/sql/postgres/postgres_connection.h"
#include "runtime/sql/postgres/postgres_copy.h"
#include "runtime/sql/postgres/postgres_rows.h"
#include "runtime/sql/postgres/postgres_statement.h"
#include "runtime/sql_placeholders.h"
#include "runtime/text/messages.h"

namespace zrw::runtime {
namespace {

constexpr int kBinary = 1;

void SendStatement(const PostgresConnection& connection, const ServerStatement& statement) {
  const std::vector<const char*> values = statement.ValuePointers();
  pg_conn* const handle = connection.Handle();
  if (PQsendQueryParams(handle, statement.text.c_str(), static_cast<int>(values.size()), statement.types.data(),
                        values.data(), nullptr, nullptr, kBinary) != 1 ||
      PQsetSingleRowMode(handle) != 1) {
    RaiseServerError(connection, nullptr);
  }
}

// Ends the statement under way at once: cancelled, and its results left dropped.
void EndStatement(const PostgresConnection& connection) {
  CommandCanceller(connection).Cancel();
  const auto deadline = AnswerDeadline(connection);
  while (AwaitNextResult(connection, deadline) != nullptr) {
  }
}

// The rows of the statement sent last, or its error, the whole statement bounded by one deadline. Rows
// that cannot be loaded end the statement on the server at once, rather than having the rest of them
// sent only to be dropped.
Table ReceiveRows(const PostgresConnection& connection) {
  PostgresRowLoader rows(connection);
  PostgresResult failure;
  const auto deadline = AnswerDeadline(connection);
  try {
    while (PostgresResult next = AwaitNextResult(connection, deadline)) {
      switch (PQresultStatus(next.get())) {
        case PGRES_SINGLE_TUPLE:
        case PGRES_TUPLES_OK:  // the last result of rows, or the columns of a result without any
          if (!rows.Started() && !PostgresRowLoader::HoldsEveryType(next.get())) {
            EndStatement(connection);  // the message asks the server the type's name
            rows.Start(next.get());
          }
          rows.Append(next.get());
          break;
        case PGRES_COMMAND_OK: break;
        default:
          if (failure == nullptr) failure = std::move(next);
      }
    }
  } catch (const Exception&) {
    CommandCanceller(connection).Cancel();  // the transaction's end drops what is left
    throw;
  }
  if (failure != nullptr) RaiseServerError(connection, failure.get());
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

}  // namespace
}  // namespace zrw::runtime

using namespace zrw::runtime;

Table PostgresConnection::Run(const QueryRequest& request) {
  RefuseCommandsOutsideQueries(*this, request);
  const ServerStatement statement = MakeServerStatement(request.sql, request.params, request.unbound);
  ServerTransaction transaction(*this, request.readOnly, sharedReading_);
  std::optional<Table> copied = ReadByCopy(*this, statement);
  if (!copied) SendStatement(*this, statement);
  Table table = copied ? std::move(*copied) : ReceiveRows(*this);
  transaction.Commit();
  return table;
}
