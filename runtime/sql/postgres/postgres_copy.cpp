// A query's rows by a binary COPY of it, its parameters written as literals.
#include "runtime/sql/postgres/postgres_copy.h"

#include <libpq-fe.h>

#include <memory>
#include <string>

#include "runtime/postgres_session.h"
#include "runtime/sql/postgres/postgres_rows.h"
#include "runtime/sql/postgres/postgres_types.h"
#include "runtime/sql_placeholders.h"
#include "runtime/names.h"

namespace zrw::runtime {
namespace {

// The statement's columns and the types the server gave its parameters; null when it refused it.
PostgresResult Describe(const PostgresConnection& connection, const ServerStatement& statement) {
  const PostgresResult prepared = Exchange(connection, [&statement](pg_conn* handle) {
    return PQsendPrepare(handle, "", statement.text.c_str(), static_cast<int>(statement.types.size()),
                         statement.types.data());
  });
  if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK) return nullptr;
  PostgresResult described = Exchange(connection, [](pg_conn* handle) { return PQsendDescribePrepared(handle, ""); });
  if (PQresultStatus(described.get()) != PGRES_COMMAND_OK) return nullptr;
  return described;
}

// The catalog's name of a parameter's type, for its literal's cast; empty for a type left to the
// statement run as it is.
std::string_view CastType(Oid type) {
  switch (type) {
    case kBool: return "pg_catalog.bool";
    case kChar: return "pg_catalog.\"char\"";
    case kName: return "pg_catalog.name";
    case kInt8: return "pg_catalog.int8";
    case kInt2: return "pg_catalog.int2";
    case kInt4: return "pg_catalog.int4";
    case kText: return "pg_catalog.text";
    case kFloat4: return "pg_catalog.float4";
    case kFloat8: return "pg_catalog.float8";
    case kBpchar: return "pg_catalog.bpchar";
    case kVarchar: return "pg_catalog.varchar";
    case kDate: return "pg_catalog.date";
    case kTimestamp: return "pg_catalog.timestamp";
    case kTimestamptz: return "pg_catalog.timestamptz";
    case kNumeric: return "pg_catalog.numeric";
    default: return {};
  }
}

// Only a query can stand in a COPY; the statement's first word tells one (a statement that modifies
// rows is left to run as it is).
bool StartsAQuery(std::string_view sql) {
  const std::string_view word = LeadingWord(sql);
  return EqualsIgnoreCase(word, "select") || EqualsIgnoreCase(word, "with") || EqualsIgnoreCase(word, "values") ||
         EqualsIgnoreCase(word, "table");
}

// The statement without the blanks and semicolons that may end it, which a COPY's query cannot hold.
std::string_view WithoutEnd(std::string_view text) {
  const std::size_t end = text.find_last_not_of(" \t\r\n;");
  return text.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

struct FreeEscaped {
  void operator()(char* text) const noexcept { PQfreemem(text); }
};

// The COPY of the statement with each parameter a literal of the type the server gave it; empty when
// a type is not one written so.
std::string CopyText(const PostgresConnection& connection, const ServerStatement& statement,
                     const PGresult* described) {
  std::vector<std::string> literals;
  for (int i = 0; i < PQnparams(described); ++i) {
    const std::string_view type = CastType(PQparamtype(described, i));
    if (type.empty()) return {};
    const auto index = static_cast<std::size_t>(i);
    std::string value = "NULL";
    if (!statement.nulls[index]) {
      const std::string& text = statement.values[index];
      const std::unique_ptr<char, FreeEscaped> escaped(PQescapeLiteral(connection.Handle(), text.data(), text.size()));
      if (escaped == nullptr) return {};
      value = escaped.get();
    }
    literals.push_back("CAST(" + value + " AS " + std::string(type) + ")");
  }
  // The query on lines of its own, so that a comment on its last line cannot swallow the parenthesis.
  return "COPY (\n" + std::string(WithoutEnd(statement.TextWith(literals))) + "\n) TO STDOUT (FORMAT binary)";
}

// A refusal of the COPY before any row that running the statement as it is tells in its own words (a
// write in a reading transaction, say); not the timeout, nor a lost connection.
bool LeftToTheStatement(const PostgresConnection& connection, const PGresult* result) {
  const char* state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  return PQstatus(connection.Handle()) == CONNECTION_OK && state != nullptr && std::string_view(state) != "57014";
}

// The reading's own savepoint: released when the rows came, rolled back to (and released) when the
// statement is left to run as it is. On an error the transaction around it ends anyway.
class CopyAttempt {
 public:
  explicit CopyAttempt(const PostgresConnection& connection) : connection_(connection) {
    Execute(connection, "SAVEPOINT zrw_copy");
  }
  void Keep() { Execute(connection_, "RELEASE SAVEPOINT zrw_copy"); }
  std::nullopt_t Undo() {
    Execute(connection_, "ROLLBACK TO SAVEPOINT zrw_copy; RELEASE SAVEPOINT zrw_copy");
    return std::nullopt;
  }

 private:
  const PostgresConnection& connection_;
};

}  // namespace

std::optional<Table> ReadByCopy(const PostgresConnection& connection, const ServerStatement& statement) {
  if (!StartsAQuery(statement.text)) return std::nullopt;
  CopyAttempt attempt(connection);
  const PostgresResult described = Describe(connection, statement);
  if (described == nullptr || PQnfields(described.get()) == 0 ||
      PQnparams(described.get()) != static_cast<int>(statement.types.size()) ||
      !PostgresRowLoader::HoldsEveryType(described.get())) {
    return attempt.Undo();
  }
  const std::string copy = CopyText(connection, statement, described.get());
  if (copy.empty()) return attempt.Undo();
  PostgresRowLoader rows(connection);
  rows.Start(described.get());
  bool received = false;
  const PostgresResult end =
      ReceiveCopy(connection, copy, [&rows, &received](std::string_view message) {
        received = true;
        rows.AppendCopyData(message);
      });
  if (PQresultStatus(end.get()) != PGRES_COMMAND_OK) {
    if (!received && LeftToTheStatement(connection, end.get())) return attempt.Undo();
    RaiseServerError(connection, end.get());
  }
  attempt.Keep();
  return rows.Finish();
}

}  // namespace zrw::runtime
