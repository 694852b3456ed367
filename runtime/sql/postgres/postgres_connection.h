// A database connection of the host on a PostgreSQL server, through libpq.
//
// The server is named by a URI; the password comes from libpq's usual sources (PGPASSWORD, ~/.pgpass,
// a service file) and never appears in a message. The session is set up for the runtime's reading:
// UTF-8, TimeZone UTC (timestamptz values are read as UTC date-times), DateStyle ISO with day before
// month, and the statement timeout.
//
// A query runs in a transaction of its own, READ ONLY unless the caller allows writing, so the server
// itself refuses a statement that would write (in a shared reading's transaction, a savepoint of it).
// `:name` placeholders become `$n` parameters (a `:` in a quoted literal, a quoted name, a comment or a
// `::` cast is left alone); rows stream in binary into the typed columns (a query's by a COPY of it),
// so the server's result is never held whole beside the table.
// docs/postgresql.md has the table of types.
#pragma once

#include <chrono>
#include <string>

#include "runtime/location_secrets.h"
#include "runtime/sql/connection.h"

struct pg_conn;

class PostgresConnection final : public TzSQLConnection {
 public:
  // Connects; raises "Não foi possível conectar ao servidor PostgreSQL <host:port>, banco de dados
  // <name>: <reason>." (the reason as libpq gives it, without the password).
  PostgresConnection(const std::string& uri, const zrw::runtime::ConnectionOptions& options);
  ~PostgresConnection() override;

  zrw::runtime::Table Run(const zrw::runtime::QueryRequest& request) override;

  // A REPEATABLE READ READ ONLY transaction: begun, its snapshot exported; joined, the snapshot
  // imported. Run's statements go in savepoints of it meanwhile.
  zrw::runtime::ReadingView BeginSharedReading() override;
  void JoinSharedReading(const std::string& snapshot) override;
  void EndSharedReading() override;

  // "servidor PostgreSQL <host:port>, banco de dados <name>", for messages.
  const std::string& Where() const noexcept { return where_; }
  // Null once the connection is given up.
  pg_conn* Handle() const noexcept { return connection_; }
  // Closes a connection whose server no longer answers; every later use fails at once instead of
  // waiting for it.
  void GiveUp() const noexcept;
  std::chrono::seconds StatementTimeout() const noexcept { return statementTimeout_; }
  // What the location must never show, to scrub from the server's messages.
  const zrw::runtime::LocationSecrets& Secrets() const noexcept { return secrets_; }

 private:
  mutable pg_conn* connection_ = nullptr;  // given up by a wait on a const connection
  std::string where_;
  zrw::runtime::LocationSecrets secrets_;
  std::chrono::seconds statementTimeout_;
  bool sharedReading_ = false;
};
