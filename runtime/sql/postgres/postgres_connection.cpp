// Connecting to a PostgreSQL server and setting up the session the runtime reads in.
#include "runtime/sql/postgres/postgres_connection.h"

#include <libpq-fe.h>

#include <memory>

#include "host/exception.h"
#include "runtime/postgres_session.h"
#include "runtime/text/messages.h"

namespace {

// Opens and owns one libpq connection, and handles the transactions through which several
// connections read the same data. The constructor refuses a misread password, connects, describes
// the server for messages, then sets up the session. One connection exports a snapshot in
// BeginSharedReading and others adopt it in JoinSharedReading; each closes its own transaction
// with EndSharedReading.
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
  // With expansion on (the final 1), libpq unfolds the URI at the place of dbname, and a later
  // entry for the same option wins. Hence connect_timeout must stand before it and client_encoding
  // after it.
  const char* const values[] = {"10", uri.c_str(), "UTF8", "zrw", nullptr};
  connection_ = PQconnectdbParams(keywords, values, 1);
  if (connection_ == nullptr) throw Exception(zrw::runtime::Tr("Out of memory connecting to the PostgreSQL server."));
  where_ = ServerDescription(connection_);
  if (PQstatus(connection_) != CONNECTION_OK) {
    // The reason is taken before PQfinish, which frees the text PQerrorMessage points to.
    const std::string reason = ServerMessage(PQerrorMessage(connection_), secrets_);
    PQfinish(connection_);
    throw Exception(zrw::runtime::Say("Cannot connect to {0}: {1}", {where_, reason}));
  }
  try {
    SetUpSession(*this);
  } catch (...) {
    // The destructor does not run when the constructor throws, so the connection must be closed
    // here.
    PQfinish(connection_);
    throw;
  }
}

PostgresConnection::~PostgresConnection() { PQfinish(connection_); }

void PostgresConnection::GiveUp() const noexcept {
  PQfinish(connection_);
  // Null makes the destructor's PQfinish do nothing instead of freeing the connection twice.
  connection_ = nullptr;
}

namespace {

constexpr const char* kBeginSnapshotReading = "BEGIN TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY";

}  // namespace

ReadingView PostgresConnection::BeginSharedReading() {
  Execute(*this, kBeginSnapshotReading);
  sharedReading_ = true;
  try {
    const PostgresResult exported =
        Exchange(*this, [](pg_conn* handle) { return PQsendQuery(handle, "SELECT pg_export_snapshot()"); });
    if (PQresultStatus(exported.get()) != PGRES_TUPLES_OK) RaiseServerError(*this, exported.get());
    // The snapshot can be adopted only while this transaction is open, so the beginner must not
    // end it before the others have joined.
    return ReadingView{.snapshot = PQgetvalue(exported.get(), 0, 0), .changesHeldOff = nullptr};
  } catch (const Exception&) {
    sharedReading_ = false;
    try {
      Execute(*this, "ROLLBACK");
    } catch (const Exception&) {
      // The export's error is the one to tell.
    }
    throw;
  }
}

void PostgresConnection::JoinSharedReading(const std::string& snapshot) {
  Execute(*this, kBeginSnapshotReading);
  // Set before the snapshot is adopted, so that EndSharedReading still closes the transaction if
  // that step fails.
  sharedReading_ = true;
  const std::unique_ptr<char, decltype(&PQfreemem)> literal(
      PQescapeLiteral(connection_, snapshot.data(), snapshot.size()), &PQfreemem);
  if (literal == nullptr) RaiseServerError(*this, nullptr);
  // This must come before the transaction's first query, or the server rejects it. PQescapeLiteral
  // has already added the surrounding quotes.
  Execute(*this, ("SET TRANSACTION SNAPSHOT " + std::string(literal.get())).c_str());
}

void PostgresConnection::EndSharedReading() {
  if (!sharedReading_) return;
  // Cleared first, so a second call does not send COMMIT again after a failed one.
  sharedReading_ = false;
  Execute(*this, "COMMIT");
}

std::unique_ptr<TzSQLConnection> zrw::runtime::OpenPostgresConnection(const std::string& uri,
                                                                      const ConnectionOptions& options) {
  return std::make_unique<PostgresConnection>(uri, options);
}
