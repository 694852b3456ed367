// A schema of its own on the tests' PostgreSQL server, for one test: created empty, dropped with
// everything in it when the object goes. The suite's set-up starts the server and hands its URI over
// in ZRW_TEST_POSTGRES; without it the object raises, so a test that needs the server fails saying so.
#pragma once

#include <string>
#include <string_view>

struct pg_conn;

namespace zrw::testing {

// The server's URI from ZRW_TEST_POSTGRES; raises std::runtime_error when it is not set.
std::string TestServerUri();
// The folder of the server's socket: the URI's host.
std::string TestServerSocket();

class PostgresSchema {
 public:
  PostgresSchema();
  ~PostgresSchema();
  PostgresSchema(const PostgresSchema&) = delete;
  PostgresSchema& operator=(const PostgresSchema&) = delete;

  // The server's URI with this schema first on the search path, so unqualified names are its own.
  const std::string& Uri() const noexcept { return uri_; }
  const std::string& Name() const noexcept { return name_; }

  // Runs statements without parameters in the schema; a failure raises std::runtime_error.
  void Exec(std::string_view sql);
  // The first value of a query's first row, as text; empty when there is no row.
  std::string Value(std::string_view sql);


 private:
  pg_conn* connection_ = nullptr;
  std::string name_;
  std::string uri_;
};

}  // namespace zrw::testing
