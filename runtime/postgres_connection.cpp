// Connecting to a PostgreSQL server and setting up the session the runtime reads in.
#include "runtime/postgres_connection.h"

#include <libpq-fe.h>

#include <memory>
#include <regex>

#include "host/exception.h"
#include "runtime/postgres_session.h"

namespace {

struct FreeConninfo {
  void operator()(PQconninfoOption* options) const noexcept { PQconninfoFree(options); }
};

// The password written in the URI itself, as libpq reads it, or as it stands when libpq cannot read
// the URI (its message may then quote a part of it).
std::string PasswordIn(const std::string& uri) {
  char* error = nullptr;
  const std::unique_ptr<PQconninfoOption, FreeConninfo> options(PQconninfoParse(uri.c_str(), &error));
  PQfreemem(error);
  if (options != nullptr) {
    for (const PQconninfoOption* option = options.get(); option->keyword != nullptr; ++option) {
      if (std::string_view(option->keyword) == "password" && option->val != nullptr) return option->val;
    }
    return {};
  }
  static const std::regex userPassword(R"(^postgres(?:ql)?://[^/?#@:]*:([^/?#@]*)@)");
  std::smatch match;
  return std::regex_search(uri, match, userPassword) ? match[1].str() : std::string();
}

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
    : password_(PasswordIn(uri)), statementTimeout_(options.statementTimeout) {
  // A server that does not answer ends the attempt after ten seconds unless the URI says otherwise;
  // the client's encoding is the runtime's, whatever the URI says.
  const char* const keywords[] = {"connect_timeout", "dbname", "client_encoding", "fallback_application_name",
                                  nullptr};
  const char* const values[] = {"10", uri.c_str(), "UTF8", "zrw", nullptr};
  connection_ = PQconnectdbParams(keywords, values, 1);
  if (connection_ == nullptr) throw Exception("Sem memória para conectar ao servidor PostgreSQL.");
  where_ = ServerDescription(connection_);
  if (PQstatus(connection_) != CONNECTION_OK) {
    const std::string reason = ServerMessage(PQerrorMessage(connection_), password_);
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

std::unique_ptr<TzSQLConnection> zrw::runtime::OpenPostgresConnection(const std::string& uri,
                                                                      const ConnectionOptions& options) {
  return std::make_unique<PostgresConnection>(uri, options);
}
