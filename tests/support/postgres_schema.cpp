// The test schema on the tests' PostgreSQL server, made and dropped with libpq directly.
#include "tests/support/postgres_schema.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace zrw::testing {
namespace {

// Gives each PostgresSchema object its own named schema and an open libpq connection that lasts as
// long as the object. The constructor connects, creates the schema and builds a URI that leads
// other connections to it; the destructor drops the schema before closing. This counter, shared by
// the process, joins the process id in the name, so parallel test processes and several objects in
// one test do not collide.
std::atomic<int> schemasMade{0};

}  // namespace

std::string TestServerUri() {
  const char* uri = std::getenv("ZRW_TEST_POSTGRES");
  if (uri == nullptr || *uri == '\0') {
    throw std::runtime_error(
        "ZRW_TEST_POSTGRES is not set: these tests need the PostgreSQL server that ctest starts for them "
        "(run them through ctest or scripts/test).");
  }
  return uri;
}

std::string TestServerSocket() {
  const std::string uri = TestServerUri();
  const std::size_t start = uri.find("host=") + 5;
  // "?host=/tmp/pg&port=5433" gives "/tmp/pg"; with no '&' after the host, the count is large and
  // substr stops at the end.
  return uri.substr(start, uri.find('&', start) - start);
}

PostgresSchema::PostgresSchema()
    : name_("zrw_test_" + std::to_string(getpid()) + "_" + std::to_string(++schemasMade)) {
  const std::string server = TestServerUri();
  connection_ = PQconnectdb(server.c_str());
  if (PQstatus(connection_) != CONNECTION_OK) {
    // Copied first, because PQfinish frees the message.
    const std::string reason = PQerrorMessage(connection_);
    PQfinish(connection_);
    throw std::runtime_error("The tests' PostgreSQL server at " + server + " cannot be reached: " + reason);
  }
  Exec("SET client_min_messages = warning; CREATE SCHEMA " + name_ + "; SET search_path = " + name_);
  // "%3D" is an encoded "=": the server receives "-csearch_path=<name>" as a start-up option.
  uri_ = server + (server.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + name_;
}

PostgresSchema::~PostgresSchema() {
  PQclear(PQexec(connection_, ("DROP SCHEMA " + name_ + " CASCADE").c_str()));
  PQfinish(connection_);
}

void PostgresSchema::Exec(std::string_view sql) { Value(sql); }

std::string PostgresSchema::Value(std::string_view sql) {
  const std::string text(sql);
  PGresult* result = PQexec(connection_, text.c_str());
  const ExecStatusType status = PQresultStatus(result);
  // Message and value are copied out before PQclear frees them.
  const std::string message = PQresultErrorMessage(result);
  const std::string value = status == PGRES_TUPLES_OK && PQntuples(result) > 0 ? PQgetvalue(result, 0, 0) : "";
  PQclear(result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    throw std::runtime_error("Test schema " + name_ + ": " + message + " in '" + text + "'.");
  }
  return value;
}

}  // namespace zrw::testing
