// Connecting to a PostgreSQL server and setting up the session the runtime reads in.
#include "runtime/sql/postgres/postgres_connection.h"

#include <libpq-fe.h>

#include <memory>

#include "host/exception.h"
#include "runtime/postgres_session.h"
#include "runtime/text/messages.h"

namespace {

std::string ServerDescription(const pg_conn* connection) {
  const auto given = [](const char* text) { return text != nullptr && *text != '\0'; };
  const char* host = PQhost(connection);
  const char* port = PQport(connection);
  const char* database = PQdb(connection);
  std::string server = given(host) ? host : "localhost";
  if (given(port)) server.append(":").append(port);
  return zrw::runtime::Say("the PostgreSQL server {0}, database {1}", {server, given(database) ? database : zrw::runtime::Tr("(no name)")});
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
  if (connection_ == nullptr) throw Exception(zrw::runtime::Tr("Out of memory connecting to the PostgreSQL server."));
  where_ = ServerDescription(connection_);
  if (PQstatus(connection_) != CONNECTION_OK) {
    const std::string reason = ServerMessage(PQerrorMessage(connection_), secrets_);
    PQfinish(connection_);
    throw Exception(zrw::runtime::Say("Cannot connect to {0}: {1}", {where_, reason}));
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
