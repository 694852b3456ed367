// Writing a demo database: fast (no journal, one transaction), and never half a file in place.
#include "app/demo/demo_db.h"

#include <fmt/format.h>

#include "app/output/output_file.h"
#include "host/exception.h"

namespace zrw::app {

void WriteDemoDatabase(const DemoDataSet& data, const std::filesystem::path& file, const DemoDataOptions& options,
                       ProgressBar& progress) {
  if (options.rows < 1)
    throw Exception(fmt::format("The number of rows must be at least 1, not {}.", options.rows));
  OutputFile output(file);
  {
    SqliteWriter database(output.TemporaryPath());
    database.Execute("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN");
    data.write(database, options, [&progress](long long written, long long total) { progress.Update(written, total); });
    database.Execute("COMMIT");
  }
  output.Commit();
}

}  // namespace zrw::app
