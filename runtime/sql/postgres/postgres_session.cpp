// The PostgreSQL session: its set-up, its transactions and its errors.
#include "runtime/postgres_session.h"

#include "host/exception.h"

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

}  // namespace

PostgresResult NextResult(pg_conn* handle) {
  PostgresResult result(PQgetResult(handle));
  EndCopy(handle, PQresultStatus(result.get()));
  return result;
}

void DiscardResults(pg_conn* handle) {
  while (NextResult(handle) != nullptr) {
  }
}

void RaiseServerError(const PostgresConnection& connection, const PGresult* result) {
  const std::string message = ServerMessage(
      result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(connection.Handle()), connection.Secrets());
  if (PQstatus(connection.Handle()) != CONNECTION_OK) {
    throw Exception("A conexão com o " + connection.Where() + " foi perdida: " + message);
  }
  if (Field(result, PG_DIAG_SQLSTATE) == kQueryCanceled) {
    throw Exception("A consulta passou do tempo limite de " + std::to_string(connection.StatementTimeout().count()) +
                    " s no " + connection.Where() + " e foi cancelada.");
  }
  const std::string_view primary = Field(result, PG_DIAG_MESSAGE_PRIMARY);
  throw Exception("Erro na consulta no " + connection.Where() + ": " +
                  (primary.empty() ? message : ServerMessage(primary, connection.Secrets())));
}

void Execute(const PostgresConnection& connection, const char* sql) {
  const PostgresResult result(PQexec(connection.Handle(), sql));
  if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) RaiseServerError(connection, result.get());
}

void SetUpSession(const PostgresConnection& connection) {
  const std::string timeout =
      "SET statement_timeout = " + std::to_string(connection.StatementTimeout().count() * 1000);
  Execute(connection, "SET TimeZone = 'UTC'");
  Execute(connection, "SET DateStyle = 'ISO, DMY'");
  Execute(connection, timeout.c_str());
}

ServerTransaction::ServerTransaction(const PostgresConnection& connection, bool readOnly)
    : connection_(connection) {
  Execute(connection, readOnly ? "BEGIN TRANSACTION READ ONLY" : "BEGIN");
}

ServerTransaction::~ServerTransaction() {
  if (!open_) return;
  // A fetch still under way when loading failed ends first: one command at a time.
  DiscardResults(connection_.Handle());
  const PostgresResult ignored(PQexec(connection_.Handle(), "ROLLBACK"));
}

void ServerTransaction::Commit() {
  open_ = false;
  Execute(connection_, "COMMIT");
}

}  // namespace zrw::runtime
