// The default database connection for the length of a run. A bar shows the report's own query
// running; the module's queries run under the printing bar.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/run/progress_bar.h"
#include "host/client_dataset.h"
#include "host/params.h"

namespace zrw::app {

class DatabaseSession {
 public:
  // Opens `location` as the default database; raises Exception when it cannot be opened.
  DatabaseSession(const std::filesystem::path& location, std::chrono::seconds statementTimeout, bool showProgress);
  ~DatabaseSession();
  DatabaseSession(const DatabaseSession&) = delete;
  DatabaseSession& operator=(const DatabaseSession&) = delete;

  // The report's rows, which ends the querying bar.
  std::unique_ptr<TzClientDataSet> ReportRows(const std::string& query, const TParams& bound);

 private:
  std::optional<ProgressBar> querying_;
};

}  // namespace zrw::app
