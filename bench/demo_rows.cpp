// Writing the demo database once per size and loading its report rows.
#include "bench/demo_rows.h"

#include <cstdio>
#include <map>
#include <string>

#include "app/run/progress_bar.h"
#include "examples/provisao-ferias/demo_data.h"
#include "host/exception.h"
#include "host/params.h"
#include "port/failure.h"
#include "port/temporary_file.h"
#include "runtime/default_database.h"
#include "runtime/run_query.h"

namespace zrw::bench {
namespace {

// Makes a temporary SQLite database of demo rows for each size asked for, loads the report rows
// from it, and keeps both in a static map until ReleaseAll. All sizes share one default
// connection, so constructing another size redirects it, and Activate must come before work that
// reads the database. The fixed seed keeps the generator's input the same between processes.
constexpr std::uint64_t kSeed = 1;
constexpr const char* kReportQuery = "select * from ProvisaoFerias order by rowid";

std::filesystem::path NewTemporaryPath(long long rows) {
  try {
    return port::NewTemporaryFile("zrw-bench-" + std::to_string(rows) + "-", ".sqlite");
  } catch (const port::Failure&) {
    throw Exception("Não foi possível criar o banco temporário dos benchmarks.");
  }
}

}  // namespace

DemoRows::DemoRows(long long rows) : rows_(rows), file_(NewTemporaryPath(rows)) {
  app::ProgressBar silent(stderr, false, "");
  app::WriteDemoDatabase(examples::kProvisaoFeriasDemo, file_, app::DemoDataOptions{rows, kSeed}, silent);
  // RunQuery takes no connection and reads the default one, so the file just written must be
  // opened first.
  Activate();
  dataset_ = runtime::RunQuery(kReportQuery, TParams{});
}

DemoRows::~DemoRows() {
  // The connection is closed before its file is removed; a failed removal is ignored, as a
  // destructor must not throw.
  runtime::CloseDefaultDatabase();
  std::error_code ignored;
  std::filesystem::remove(file_, ignored);
}

namespace {

std::map<long long, std::unique_ptr<DemoRows>>& Made() {
  static std::map<long long, std::unique_ptr<DemoRows>> made;
  return made;
}

}  // namespace

DemoRows& DemoRows::OfSize(long long rows) {
  std::unique_ptr<DemoRows>& entry = Made()[rows];
  // If construction throws, the entry stays null and the next call tries again.
  if (!entry) entry = std::make_unique<DemoRows>(rows);
  return *entry;
}

void DemoRows::ReleaseAll() { Made().clear(); }

void DemoRows::Activate() const { runtime::OpenDefaultDatabase(file_.string()); }

void DemoRows::RestoreDeliveredOrder() {
  dataset_->SetIndexFieldNames("");
  dataset_->First();
}

}  // namespace zrw::bench
