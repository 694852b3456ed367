// Reading the SQLite tables with their declared types and streaming their rows to the server's COPY.
#include "app/demo/postgres_copy.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "app/demo/sqlite_handles.h"
#include "app/i18n/messages.h"
#include "host/exception.h"
#include "runtime/database_location.h"
#include "runtime/location_secrets.h"
#include "runtime/names.h"
#include "runtime/postgres_session.h"

namespace zrw::app {
namespace {

// The size at which Copy sends its buffer. It is tested after a whole row, so one send can be
// larger.
constexpr std::size_t kCopyBuffer = 1 << 16;

struct FinishConnection {
  void operator()(PGconn* connection) const noexcept { PQfinish(connection); }
};
struct ClearResult {
  void operator()(PGresult* result) const noexcept { PQclear(result); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;
using Result = std::unique_ptr<PGresult, ClearResult>;

struct ColumnShape {
  std::string name;
  std::string type;  // PostgreSQL's
  int keyPosition = 0;  // in the primary key, from 1; 0 outside it
};

struct TableShape {
  std::string name;
  std::vector<ColumnShape> columns;
};

// Doubles inner quotes, so a"b becomes "a""b". SQLite statements use this form with the name's
// case kept; names on the server go through ServerName.
std::string Quoted(std::string_view name) {
  std::string quoted = "\"";
  for (const char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// A SQLite name as PostgreSQL folds it when written without quotes, so that the queries that name it
// so on SQLite (without regard to case) find it on the server.
std::string ServerName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return Quoted(folded);
}

// Matches on the word before any parenthesis, ignoring case. DECIMAL(10,2) becomes numeric(10,2),
// keeping its precision, while VARCHAR(40) matches nothing and becomes text without its length.
// INTEGER becomes bigint because a SQLite integer can take 64 bits.
std::string PostgresType(std::string_view declared) {
  const std::size_t open = declared.find('(');
  std::string_view name = declared.substr(0, open);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  const auto is = [name](std::initializer_list<std::string_view> names) {
    return std::any_of(names.begin(), names.end(),
                       [name](std::string_view candidate) { return runtime::EqualsIgnoreCase(name, candidate); });
  };
  if (is({"INT", "INTEGER"})) return "bigint";
  if (is({"REAL", "FLOAT", "DOUBLE"})) return "double precision";
  if (is({"DECIMAL", "NUMERIC"})) {
    return open == std::string_view::npos ? "numeric" : "numeric" + std::string(declared.substr(open));
  }
  if (is({"DATE"})) return "date";
  if (is({"DATETIME", "TIMESTAMP"})) return "timestamp";
  return "text";
}

class SqliteSource {
 public:
  explicit SqliteSource(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Owned before the check, because SQLite usually gives a handle even when opening fails: it
    // supplies the message and must still be closed when the exception leaves.
    db_.reset(db);
    if (opened != SQLITE_OK) {
      throw Exception(Say("Cannot open the database '{}': {}.", file.string(), sqlite3_errmsg(db)));
    }
  }

  // The statement belongs to this object's connection, so callers must let it go before the
  // SqliteSource.
  Statement Prepare(const std::string& sql) const {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      throw Exception(Say("Cannot read the SQLite database: {}.", sqlite3_errmsg(db_.get())));
    }
    return Statement(statement);
  }

  // Feeds only the total shown as progress, so a count that cannot be stepped gives 0 instead of
  // ending the copy.
  long long RowCount(const TableShape& table) const {
    const Statement count = Prepare("SELECT count(*) FROM " + Quoted(table.name));
    return sqlite3_step(count.get()) == SQLITE_ROW ? sqlite3_column_int64(count.get(), 0) : 0;
  }

  std::vector<TableShape> Tables() const {
    std::vector<TableShape> tables;
    // Names starting with sqlite_ are SQLite's own tables, such as sqlite_sequence, and are not
    // copied.
    const Statement names =
        Prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid");
    while (sqlite3_step(names.get()) == SQLITE_ROW) {
      TableShape table{reinterpret_cast<const char*>(sqlite3_column_text(names.get(), 0)), {}};
      const Statement columns = Prepare("SELECT name, type, pk FROM pragma_table_info(?)");
      sqlite3_bind_text(columns.get(), 1, table.name.c_str(), -1, SQLITE_TRANSIENT);
      while (sqlite3_step(columns.get()) == SQLITE_ROW) {
        table.columns.push_back({reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0)),
                                 PostgresType(reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 1))),
                                 sqlite3_column_int(columns.get(), 2)});
      }
      tables.push_back(std::move(table));
    }
    return tables;
  }

 private:
  std::unique_ptr<sqlite3, CloseSqlite> db_;
};

// A cell in COPY's text format.
void AppendCell(std::string& line, sqlite3_stmt* row, int index) {
  // Goes by the type of the stored value, not the column's declared type, since SQLite lets one
  // column hold several. NULL is written as \N, which keeps it apart from an empty string, written
  // as nothing.
  switch (sqlite3_column_type(row, index)) {
    case SQLITE_NULL:
      line += "\\N";
      return;
    case SQLITE_INTEGER:
      line += std::to_string(sqlite3_column_int64(row, index));
      return;
    case SQLITE_FLOAT: {
      char buffer[32];
      // The shortest digits that read back as the same double, whatever the locale; 32 characters
      // hold the longest.
      const auto written = std::to_chars(buffer, buffer + sizeof buffer, sqlite3_column_double(row, index));
      line.append(buffer, written.ptr);
      return;
    }
    default:
      break;
  }
  // The text is asked for before its size: sqlite3_column_text may convert the value, and the byte
  // count must be that of the converted text.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, index));
  const std::string_view value(text, static_cast<std::size_t>(sqlite3_column_bytes(row, index)));
  // A raw tab would start a new field and a raw newline a new row, so both are escaped, and so is
  // the backslash that marks escapes.
  for (const char c : value) {
    switch (c) {
      case '\\': line += "\\\\"; break;
      case '\n': line += "\\n"; break;
      case '\r': line += "\\r"; break;
      case '\t': line += "\\t"; break;
      default: line += c;
    }
  }
}

// One connection, used as BEGIN, then CreateTable and Copy for each table, then COMMIT. Failures
// are thrown, and destroying the object closes the connection, so the server rolls back whatever
// was not committed.
class PostgresTarget {
 public:
  PostgresTarget(const std::string& uri, std::chrono::seconds answerTimeout)
      : where_(runtime::MaskedLocation(uri)), secrets_(uri), answerTimeout_(answerTimeout) {
    runtime::RefuseMisreadPassword(uri);
    // As the runtime connects: a server that does not answer ends the attempt after ten seconds.
    const char* const keywords[] = {"connect_timeout", "dbname", "client_encoding", "fallback_application_name", nullptr};
    // The final 1 lets libpq expand the URI given as dbname. Later keywords win over earlier ones,
    // so the URI may set its own connect_timeout but cannot change client_encoding, which must
    // stay UTF8 to match the text AppendCell writes.
    const char* const values[] = {"10", uri.c_str(), "UTF8", "zrw", nullptr};
    connection_.reset(PQconnectdbParams(keywords, values, 1));
    if (PQstatus(connection_.get()) != CONNECTION_OK) Fail(Tr("Cannot connect to the PostgreSQL database '{}': {}"));
    // Every wait for the server is then one of Await's, bounded by the timeout.
    if (PQsetnonblocking(connection_.get(), 1) != 0) FailToWrite();
  }

  // `sentence` (translated) names the database, then gives the server's reason, on one line and
  // ending in its own stop.
  [[noreturn]] void Fail(const char* sentence) const {
    std::string_view reason = PQerrorMessage(connection_.get());
    if (reason.starts_with("ERROR:")) reason.remove_prefix(6);
    throw Exception(fmt::format(fmt::runtime(sentence), where_, runtime::ServerMessage(reason, secrets_)));
  }

  [[noreturn]] void FailToWrite() const { Fail(Tr("Cannot write the PostgreSQL database '{}': {}")); }

  void Execute(const std::string& sql) const {
    if (Exchange(sql) != PGRES_COMMAND_OK) FailToWrite();
  }

  // The key is sorted by its position, not by column order: with a at position 2 and b at position
  // 1 it reads PRIMARY KEY ("b", "a").
  void CreateTable(const TableShape& table, bool keepRowIds) const {
    std::vector<std::string> columns;
    std::vector<std::pair<int, std::string>> key;
    for (const ColumnShape& column : table.columns) {
      columns.push_back(ServerName(column.name) + " " + column.type);
      if (column.keyPosition > 0) key.emplace_back(column.keyPosition, ServerName(column.name));
    }
    // Added last, to match the place of rowid in the SELECT whose rows Copy sends.
    if (keepRowIds) columns.push_back("rowid bigint");
    std::sort(key.begin(), key.end());
    if (!key.empty()) {
      std::vector<std::string> names;
      for (const auto& [position, name] : key) names.push_back(name);
      columns.push_back(fmt::format("PRIMARY KEY ({})", fmt::join(names, ", ")));
    }
    Execute(fmt::format("CREATE TABLE {} ({})", ServerName(table.name), fmt::join(columns, ", ")));
  }

  // Sends the rows of `rows` (one per step) to COPY of `table`.
  long long Copy(const TableShape& table, sqlite3_stmt* rows, const PostgresCopyOptions& options, long long copied,
                 long long total) const {
    // No column list, so the server fills the columns by position: each row must have its cells in
    // CreateTable's order.
    if (Exchange(fmt::format("COPY {} FROM STDIN", ServerName(table.name))) != PGRES_COPY_IN) FailToWrite();
    const int count = sqlite3_column_count(rows);
    std::string buffer;
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(rows)) == SQLITE_ROW) {
      for (int index = 0; index < count; ++index) {
        if (index > 0) buffer += '\t';
        AppendCell(buffer, rows, index);
      }
      buffer += '\n';
      if (buffer.size() >= kCopyBuffer) Send(buffer);
      // The count runs on across tables, as `copied` comes in from the previous table and is
      // returned for the next.
      if (++copied % 4096 == 0 && options.progress) options.progress(copied, total);
    }
    // A read error also ends the loop. Throwing before PQputCopyEnd leaves the COPY unfinished, so
    // a partly read table is never committed.
    if (stepped != SQLITE_DONE) throw Exception(Say("Cannot read the table {} of the SQLite database.", table.name));
    // The rows left below the buffer size; an empty table sends nothing here.
    Send(buffer);
    int ended = 0;
    while ((ended = PQputCopyEnd(connection_.get(), nullptr)) == 0) Await(runtime::ServerWait::UntilSent);
    if (ended != 1) FailToWrite();
    // PQputCopyEnd only queues the end of the data. Whether the server accepted the rows, a
    // duplicate key for instance, is known from the results.
    if (Results() != PGRES_COMMAND_OK) FailToWrite();
    return copied;
  }

 private:
  // Waits for the server as `wait` says, no longer than the timeout; a server that does not answer
  // in time ends the copy, and the connection with its transaction, so nothing is written.
  void Await(runtime::ServerWait wait) const {
    // The deadline is set anew for each wait, so it limits one silence of the server and not the
    // length of the copy. A timeout of 0 waits without limit.
    const auto deadline = answerTimeout_.count() == 0 ? std::chrono::steady_clock::time_point::max()
                                                      : std::chrono::steady_clock::now() + answerTimeout_;
    if (runtime::AwaitServer(connection_.get(), deadline, wait) == runtime::ServerAnswer::InTime) return;
    connection_.reset();
    throw Exception(Say("The PostgreSQL database '{}' did not answer for {} s: the demo data were not written.",
                        where_, answerTimeout_.count()));
  }

  // Sends `sql` and returns the status of its first error, else of its last result; a COPY it starts
  // is under way then.
  ExecStatusType Exchange(const std::string& sql) const {
    // The connection is non-blocking, so PQsendQuery may leave part of the command queued; the
    // wait that follows sees it sent before results are read.
    if (PQsendQuery(connection_.get(), sql.c_str()) != 1) FailToWrite();
    Await(runtime::ServerWait::UntilSent);
    return Results();
  }

  // The results of the command under way up to its end or the start of a COPY, as Exchange tells them.
  ExecStatusType Results() const {
    ExecStatusType status = PGRES_COMMAND_OK;
    while (true) {
      Await(runtime::ServerWait::ForAnswer);
      const Result result(PQgetResult(connection_.get()));
      // Null marks the end of the command. libpq accepts no new command until then, so reading
      // goes on even after an error.
      if (result == nullptr) return status;
      // Once an error is seen, later results do not replace it.
      if (status != PGRES_FATAL_ERROR) status = PQresultStatus(result.get());
      // During a COPY, PQgetResult would keep giving this same status and never null, so the loop
      // has to stop here.
      if (status == PGRES_COPY_IN) return status;
    }
  }

  void Send(std::string& buffer) const {
    if (buffer.empty()) return;
    int put = 0;
    // 0 means libpq has no room to queue the data yet: the same buffer is offered again after a
    // wait. 1 means queued, -1 failed.
    while ((put = PQputCopyData(connection_.get(), buffer.data(), static_cast<int>(buffer.size()))) == 0) {
      Await(runtime::ServerWait::UntilSent);
    }
    if (put != 1) FailToWrite();
    // Waiting for each block to leave keeps libpq's own queue from growing with the table.
    Await(runtime::ServerWait::UntilSent);
    buffer.clear();
  }

  mutable std::unique_ptr<PGconn, FinishConnection> connection_;  // given up by a wait that found no server
  std::string where_;
  runtime::LocationSecrets secrets_;
  std::chrono::seconds answerTimeout_;
};

}  // namespace

// The SQLite file is opened and its tables read before the server is contacted, so an unreadable
// file fails without a connection. PostgreSQL creates tables inside transactions, so one BEGIN and
// COMMIT cover tables and rows alike, and a failure in the last table undoes the first.
void CopySqliteToPostgres(const std::filesystem::path& file, const std::string& uri, const PostgresCopyOptions& options) {
  const SqliteSource source(file);
  const std::vector<TableShape> tables = source.Tables();
  long long total = 0;
  for (const TableShape& table : tables) total += source.RowCount(table);
  const PostgresTarget target(uri, options.answerTimeout);
  target.Execute("BEGIN");
  long long copied = 0;
  for (const TableShape& table : tables) {
    target.CreateTable(table, options.keepRowIds);
    const Statement rows =
        source.Prepare(fmt::format("SELECT *{} FROM {}", options.keepRowIds ? ", rowid" : "", Quoted(table.name)));
    copied = target.Copy(table, rows.get(), options, copied, total);
  }
  target.Execute("COMMIT");
  // Copy reports only at multiples of 4096: for 10,000 rows it tells 4096 and 8192, and this call
  // gives the final 10,000, after the commit.
  if (options.progress) options.progress(copied, total);
}

}  // namespace zrw::app
