// Reading a query's rows by a binary COPY of it: the server then sends each row as a bare message,
// which libpq hands over without making a result of it, so the client decodes the rows as fast as the
// server sends them (a result made for every row costs the client more than the server's sending).
// COPY takes no parameters: each is written into the statement as a literal cast to the type the
// server gave it, escaped by libpq.
#pragma once

#include <optional>

#include "runtime/dataset/table.h"
#include "runtime/sql/postgres/postgres_connection.h"
#include "runtime/sql/postgres/postgres_statement.h"

namespace zrw::runtime {

// The rows of `statement`, read by COPY within a savepoint of the transaction under way; nullopt when
// the statement is not read so (no query, a parameter or a column of a type this path does not write,
// or any refusal before the first row), the transaction then as before, for the statement to run as
// it is and give its own rows or error. After the first row, a failure raises as running it would.
std::optional<Table> ReadByCopy(const PostgresConnection& connection, const ServerStatement& statement);

}  // namespace zrw::runtime
