// Connecting to a PostgreSQL server and setting up the session the runtime reads in.
#include "runtime/sql/postgres/postgres_connection.h"

#include <libpq-fe.h>

#include <memory>

#include "host/exception.h"
#include "runtime/postgres_session.h"

namespace {

std::string ServerDescription(const pg_conn* connection) {
  const auto given = [](const char* text) { return text != nullptr && *text != '\0'; };
  const char* host = PQhost(connection);
  const char* port = PQport(connection);
  const char* database = PQdb(connection);
  std::string text = "servidor PostgreSQL ";
  text += given(host) ? host : "localhost";
  if (given(port)) text.append(":").append(port);
  text += ", banco de dados ";
  text += given(database) ? database : "(sem nome)";
  return text;
}

}  // namespace

using namespace zrw::runtime;

PostgresConnection::PostgresConnection(const std::string& uri, const ConnectionOptions& options)
    : secrets_(uri), statementTimeout_(options.statementTimeout) {
  RefuseMisreadPassword(uri);
  // A server that does not answer ends the attempt after ten seconds unless the URI says otherwise;
  // the client's encoding is the runtime's, whatever the URI says.
  const char* const keywords[] = {"connect_timeout", "dbname", "client_encoding", "fallback_application_name",
                                  nullptr};
  const char* const values[] = {"10", uri.c_str(), "UTF8", "zrw", nullptr};
  connection_ = PQconnectdbParams(keywords, values, 1);
  if (connection_ == nullptr) throw Exception("Sem memória para conectar ao servidor PostgreSQL.");
  where_ = ServerDescription(connection_);
  if (PQstatus(connection_) != CONNECTION_OK) {
    const std::string reason = ServerMessage(PQerrorMessage(connection_), secrets_);
    PQfinish(connection_);
    throw Exception("Não foi possível conectar ao " + where_ + ": " + reason);
  }
  try {
    SetUpSession(*this);
  } catch (...) {
    PQfinish(connection_);
    throw;
  }
}

PostgresConnection::~PostgresConnection() { PQfinish(connection_); }

void PostgresConnection::GiveUp() const noexcept {
  PQfinish(connection_);
  connection_ = nullptr;
}

std::unique_ptr<TzSQLConnection> zrw::runtime::OpenPostgresConnection(const std::string& uri,
                                                                      const ConnectionOptions& options) {
  return std::make_unique<PostgresConnection>(uri, options);
}
