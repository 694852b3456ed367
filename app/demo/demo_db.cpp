// Writing a demo database: fast (no journal, one transaction), and never half a file in place nor half
// the tables on a server.
#include "app/demo/demo_db.h"

#include <fmt/format.h>

#include <optional>

#include "app/demo/postgres_copy.h"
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

}  // namespace

void WriteDemoDatabase(const DemoDataSet& data, const std::filesystem::path& file, const DemoDataOptions& options,
                       ProgressBar& progress) {
  if (options.rows < 1)
    throw Exception(Say("The number of rows must be at least 1, not {}.", options.rows));
  if (const std::optional<std::string> uri = runtime::PostgresUri(file.string())) {
    // The generator writes SQLite; the server gets that database's tables and rows through COPY.
    const ScratchDatabase scratch;
    // Its failures name it: its folder is what lacks room, not the server.
    WriteSqlite(data, scratch.Path(), scratch.Path(), options, progress);
    CopySqliteToPostgres(scratch.Path(), *uri,
                         {false, [&progress](long long copied, long long total) { progress.Update(copied, total); }});
    return;
  }
  OutputFile output(file, OutputFile::Naming::Hidden);
  WriteSqlite(data, output.HiddenPath(), file, options, progress);
  output.Commit();
}

}  // namespace zrw::app
