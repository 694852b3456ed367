// Writing a demo database: fast (no journal, one transaction), and never half a file in place nor half
// the tables on a server.
#include "app/demo/demo_db.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/demo/postgres_copy.h"
#include "app/demo/sqlite_handles.h"
#include "app/i18n/messages.h"
#include "app/output/output_file.h"
#include "host/exception.h"
#include "port/failure.h"
#include "port/temporary_file.h"
#include "runtime/database_location.h"

namespace zrw::app {

namespace {

// Writes `file`; failures name `shownAs`.
void WriteSqlite(const DemoDataSet& data, const std::filesystem::path& file, const std::filesystem::path& shownAs,
                 const DemoDataOptions& options, ProgressBar& progress) {
  SqliteWriter database(file, shownAs);
  database.Execute("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN");
  data.write(database, options, [&progress](long long written, long long total) { progress.Update(written, total); });
  database.Execute("COMMIT");
}

// A SQLite file of the process's own in the temporary folder, removed when the object goes.
class ScratchDatabase {
 public:
  ScratchDatabase() {
    try {
      path_ = port::NewTemporaryFile("zrw-demo-", ".sqlite");
    } catch (const port::Failure&) {
      throw Exception(Tr("Cannot create a temporary file for the demo data."));
    }
  }
  ~ScratchDatabase() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;

  const std::filesystem::path& Path() const noexcept { return path_; }

 private:
  std::filesystem::path path_;
};

// Each table's and index's statement in a SQLite database, in order; nullopt when it is no database.
std::optional<std::vector<std::string>> Schema(sqlite3* db) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT type || ' ' || name || ' ' || coalesce(sql, '') FROM sqlite_master ORDER BY 1",
                         -1, &raw, nullptr) != SQLITE_OK) {
    return std::nullopt;
  }
  const std::unique_ptr<sqlite3_stmt, FinalizeStatement> statement(raw);
  std::vector<std::string> schema;
  int stepped = SQLITE_ROW;
  while ((stepped = sqlite3_step(raw)) == SQLITE_ROW) schema.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
  if (stepped != SQLITE_DONE) return std::nullopt;
  return schema;
}

// The schema a demo database of `data` has: that of one written with a single row, in memory.
std::vector<std::string> DemoSchema(const DemoDataSet& data) {
  SqliteWriter database(":memory:", std::string(data.name));
  data.write(database, DemoDataOptions{.rows = 1}, [](long long, long long) {});
  return Schema(database.Handle()).value_or(std::vector<std::string>{});
}

// demo-db replaces an existing file only when it is a demo database of `data` or holds nothing (an
// empty file): never the report's definition, its module, or a database with tables of its own. A
// folder or a file that cannot be looked at is left to the writing, which says why.
void RefuseAnyOtherFile(const DemoDataSet& data, const std::filesystem::path& file) {
  std::error_code unknown;
  if (!std::filesystem::is_regular_file(file, unknown)) return;
  sqlite3* opened = nullptr;
  sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
  const std::unique_ptr<sqlite3, CloseSqlite> db(opened);
  const std::optional<std::vector<std::string>> schema = opened != nullptr ? Schema(opened) : std::nullopt;
  if (!schema || (!schema->empty() && *schema != DemoSchema(data))) {
    throw Exception(Say("The file '{}' exists and is not a demo database of {}: demo-db replaces only such a "
                        "database. Give another file, or remove that one first.",
                        runtime::MaskedLocation(file.string()), data.name));
  }
}

}  // namespace

void WriteDemoDatabase(const DemoDataSet& data, const std::filesystem::path& file, const DemoDataOptions& options,
                       ProgressBar& progress, std::chrono::seconds answerTimeout) {
  if (options.rows < 1)
    throw Exception(Say("The number of rows must be at least 1, not {}.", options.rows));
  if (const std::optional<std::string> uri = runtime::PostgresUri(file.string())) {
    // The generator writes SQLite; the server gets that database's tables and rows through COPY.
    const ScratchDatabase scratch;
    // Its failures name it: its folder is what lacks room, not the server.
    WriteSqlite(data, scratch.Path(), scratch.Path(), options, progress);
    CopySqliteToPostgres(
        scratch.Path(), *uri,
        {false, [&progress](long long copied, long long total) { progress.Update(copied, total); }, answerTimeout});
    return;
  }
  RefuseAnyOtherFile(data, file);
  OutputFile output(file, OutputFile::Naming::Hidden);
  WriteSqlite(data, output.HiddenPath(), file, options, progress);
  output.Commit();
}

}  // namespace zrw::app
