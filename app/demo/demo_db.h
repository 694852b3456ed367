// `zrw demo-db`: a demo database to try a report on, without a payroll database of one's own.
//
// Each example report brings its data set (its tables and the generator of their rows); zrw writes one
// into a SQLite file in one transaction and puts the file in place only once complete.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "app/demo/sqlite_writer.h"
#include "app/run/progress_bar.h"
#include "runtime/default_database.h"

namespace zrw::app {

struct DemoDataOptions {
  long long rows = 300;  // the report's rows, at least 1
  std::uint64_t seed = 1;
};

// Told the rows written so far of the rows asked for.
using DemoProgress = std::function<void(long long written, long long total)>;

// One example's demo data: the same options give the same content, byte for byte.
struct DemoDataSet {
  std::string_view name;     // as `zrw demo-db NAME` names it
  const char* summary;  // one line for --help, in English (TrLater)
  void (*write)(SqliteWriter& database, const DemoDataOptions& options, const DemoProgress& progress);
};

// Writes `data` to `file` (replacing it only once complete), or, for a PostgreSQL URI, creates its
// tables in that database and copies the rows there (all or nothing; tables of the same names already
// there are an error; the server may go `answerTimeout` without answering), reporting rows written to
// `progress`; raises Exception on failure.
void WriteDemoDatabase(const DemoDataSet& data, const std::filesystem::path& file, const DemoDataOptions& options,
                       ProgressBar& progress,
                       std::chrono::seconds answerTimeout = runtime::kDefaultStatementTimeout);

}  // namespace zrw::app
