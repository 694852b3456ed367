// A query result as the host loads it from SQLite: the bytes become a few rows of a table whose columns
// declare every type the loader knows (and none), each cell stored in any storage class (null,
// integer, real, text, blob) whatever its column's type. The report's queries over it (the columns
// as they are, expressions without a declared type, names repeated in another letter case) either
// load or fail with the runtime's Exception; a loaded result reads in every way, sorts by all its
// columns, and finds each row by its own values.
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/client_dataset.h"
#include "host/exception.h"
#include "host/field.h"
#include "host/params.h"
#include "runtime/default_database.h"
#include "runtime/run_query.h"

namespace {

constexpr int kColumns = 9;
constexpr int kMaxRows = 8;
constexpr const char* kSchema =
    "CREATE TABLE T (i INTEGER, r REAL, d DECIMAL(15,2), n NUMERIC, dt DATE, ts DATETIME, t TEXT, b BLOB, x)";
constexpr const char* kQueries[] = {
    "select * from T",
    "select i + r as soma, t || d as junto, x, max(dt) as ultima from T group by i",
    "select i, i as I, t as T from T",
    "select x, case when i > 0 then t else r end as mistura from T order by x",
};

void Check(bool condition) {
  if (!condition) std::abort();
}

// The database file the fuzzer writes and the runtime reads, removed at exit.
class Database {
 public:
  Database()
      : path_((std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path()) /
              ("zrw-fuzz-query-" + std::to_string(getpid()) + ".sqlite")) {
    Check(sqlite3_open(path_.c_str(), &db_) == SQLITE_OK);
    Check(sqlite3_exec(db_, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr) == SQLITE_OK);
    Check(sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK);
    Check(sqlite3_prepare_v2(db_, "INSERT INTO T VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert_,
                             nullptr) == SQLITE_OK);
    zrw::runtime::OpenDefaultDatabase(path_.string());
  }
  ~Database() {
    zrw::runtime::CloseDefaultDatabase();
    sqlite3_finalize(insert_);
    sqlite3_close(db_);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }

  // Replaces the table's rows with rows made of `input`.
  void Fill(FuzzedDataProvider& input) {
    Check(sqlite3_exec(db_, "BEGIN; DELETE FROM T", nullptr, nullptr, nullptr) == SQLITE_OK);
    const int rows = input.ConsumeIntegralInRange(0, kMaxRows);
    for (int row = 0; row < rows; ++row) {
      for (int column = 1; column <= kColumns; ++column) Bind(input, column);
      Check(sqlite3_step(insert_) == SQLITE_DONE);
      sqlite3_reset(insert_);
    }
    Check(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK);
  }

 private:
  void Bind(FuzzedDataProvider& input, int column) {
    switch (input.ConsumeIntegralInRange(0, 5)) {
      case 0:
        sqlite3_bind_null(insert_, column);
        break;
      case 1:
        sqlite3_bind_int64(insert_, column, input.ConsumeIntegral<std::int64_t>());
        break;
      case 2:
        sqlite3_bind_int64(insert_, column, input.ConsumeIntegralInRange(-3, 3));
        break;
      case 3:
        sqlite3_bind_double(insert_, column, input.ConsumeFloatingPoint<double>());
        break;
      case 4: {
        const std::string text = input.ConsumeRandomLengthString(24);
        sqlite3_bind_text(insert_, column, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
      }
      default: {
        const std::string bytes = input.ConsumeRandomLengthString(24);
        sqlite3_bind_blob(insert_, column, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
      }
    }
  }

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
};

Database& TheDatabase() {
  static Database database;
  return database;
}

void ReadEveryWay(TField& field) {
  (void)field.Value().ToString();
  (void)field.AsString();
  (void)field.IsNull();
  try {
    (void)field.AsInteger();
  } catch (const Exception&) {
  }
  try {
    (void)field.AsFloat();
  } catch (const Exception&) {
  }
}

// Sorted by all its columns, every row is found again by its own values.
void SortAndLocate(TzClientDataSet& rows) {
  std::string names;
  for (int column = 0; column < rows.FieldCount(); ++column) {
    if (column > 0) names += ';';
    names += rows.Fields(column).FieldName();
  }
  rows.SetIndexFieldNames(names);
  std::vector<std::vector<Variant>> seen;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    std::vector<Variant> values;
    for (int column = 0; column < rows.FieldCount(); ++column) values.push_back(rows.Fields(column).Value());
    seen.push_back(std::move(values));
  }
  Check(static_cast<int>(seen.size()) == rows.RecordCount());
  for (const std::vector<Variant>& values : seen) Check(rows.Locate(names, values));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheDatabase();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  TheDatabase().Fill(input);
  const TParams none;
  for (const char* sql : kQueries) {
    std::unique_ptr<TzClientDataSet> rows;
    try {
      rows = zrw::runtime::RunQuery(sql, none);
    } catch (const Exception&) {
      continue;  // a cell that does not fit its column's declared type
    }
    for (rows->First(); !rows->Eof(); rows->Next()) {
      for (int column = 0; column < rows->FieldCount(); ++column) ReadEveryWay(rows->Fields(column));
    }
    try {
      SortAndLocate(*rows);
    } catch (const Exception&) {
      Check(false);  // every result sorts by its own columns and locates its own rows
    }
  }
  return 0;
}
