// The temporary test database: created with sqlite3 directly, then handed to the runtime by path.
#include "tests/support/test_database.h"

#include <sqlite3.h>

#include <filesystem>
#include <memory>

#include "host/exception.h"
#include "port/temporary_file.h"
#include "runtime/default_database.h"

namespace velmaro::testing {
namespace {

// The recursive query starts at 0 and adds 1 while `c < 99`, so its last row is 99: one hundred
// companies, from 'Empresa 0' to 'Empresa 99'.
constexpr std::string_view kSchema = R"(
CREATE TABLE Empresa (CodigoEmpresa INTEGER PRIMARY KEY, NomeEmpresa TEXT);
WITH RECURSIVE n(c) AS (SELECT 0 UNION ALL SELECT c + 1 FROM n WHERE c < 99)
  INSERT INTO Empresa SELECT c, 'Empresa ' || c FROM n;
CREATE TABLE Funcionario (CodigoEmpresa INTEGER, CodigoFuncContr INTEGER, NomeFunc TEXT);
CREATE TABLE TransfFuncSaida (CodigoEmpresa INTEGER, CodigoFuncContr INTEGER, DataTransf DATE);
)";

struct CloseConnection {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;
struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

Connection Open(const std::string& path) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // The handle gets its owner before the result is checked: SQLite usually hands one back even
  // when opening fails, and it must still be closed. The error text comes from the code alone, so
  // it needs no usable connection.
  Connection connection(db);
  if (rc != SQLITE_OK)
    throw Exception("Banco de teste '" + path + "' não abriu: " + sqlite3_errstr(rc) + ".");
  return connection;
}

void Check(sqlite3* db, int rc, std::string_view sql) {
  // Three codes count as success because the callers differ: exec and prepare give SQLITE_OK,
  // while a step gives SQLITE_DONE or SQLITE_ROW. The message is read from `db`, so the check must
  // come before another call on that connection.
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    throw Exception("Banco de teste: " + std::string(sqlite3_errmsg(db)) + " em '" + std::string(sql) + "'.");
  }
}

}  // namespace

TestDatabase::TestDatabase() : TestDatabase(kSchema) {}

// The script runs on a connection of its own, closed when `Exec` returns; the runtime then opens a
// file whose tables already exist.
TestDatabase::TestDatabase(std::string_view script) : path_(zrw::port::NewTemporaryFile("velmaro-test-", ".sqlite").string()) {
  Exec(script);
  zrw::runtime::OpenDefaultDatabase(path_);
}

TestDatabase::~TestDatabase() {
  // The runtime must let go of the file before it is removed, since Windows refuses to delete an
  // open one. The `error_code` overload keeps a failed removal from throwing out of the
  // destructor.
  zrw::runtime::CloseDefaultDatabase();
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

void TestDatabase::Exec(std::string_view sql) {
  Connection db = Open(path_);
  // sqlite3_exec takes no length and reads up to a NUL, which a string_view need not have; hence
  // the copy.
  const std::string text(sql);
  Check(db.get(), sqlite3_exec(db.get(), text.c_str(), nullptr, nullptr, nullptr), sql);
}

void TestDatabase::Run(std::string_view sql, std::initializer_list<Value> values) {
  Connection db = Open(path_);
  sqlite3_stmt* raw = nullptr;
  Check(db.get(), sqlite3_prepare_v2(db.get(), sql.data(), static_cast<int>(sql.size()), &raw, nullptr), sql);
  // Declared after `db`, so it is finalized first; sqlite3_close refuses to close a connection
  // that still has statements.
  Statement statement(raw);
  int index = 0;
  for (const Value& value : values) {
    // SQLite numbers placeholders from 1, so the index moves before the bind.
    ++index;
    if (const int* number = std::get_if<int>(&value)) {
      sqlite3_bind_int(raw, index, *number);
    } else {
      const std::string_view text = std::get<std::string_view>(value);
      sqlite3_bind_text(raw, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
  }
  Check(db.get(), sqlite3_step(raw), sql);
}

TestDatabase& TestDatabase::companyName(int code, std::string_view name) {
  // REPLACE works through the primary key: code 5 overwrites the row from the schema, code 150
  // adds a new one.
  Run("INSERT OR REPLACE INTO Empresa (CodigoEmpresa, NomeEmpresa) VALUES (?, ?)", {code, name});
  return *this;
}

TestDatabase& TestDatabase::employee(int company, int contract, std::string_view name) {
  // The table has no key, so a repeated call adds a second row for the same contract.
  Run("INSERT INTO Funcionario (CodigoEmpresa, CodigoFuncContr, NomeFunc) VALUES (?, ?, ?)",
      {company, contract, name});
  return *this;
}

TestDatabase& TestDatabase::transfer(int company, int contract, std::string_view date) {
  Run("INSERT INTO TransfFuncSaida (CodigoEmpresa, CodigoFuncContr, DataTransf) VALUES (?, ?, ?)",
      {company, contract, date});
  return *this;
}

}  // namespace velmaro::testing
