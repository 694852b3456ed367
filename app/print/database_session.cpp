// The run's default database, opened and closed with the session.
#include "app/print/database_session.h"

#include "app/i18n/messages.h"
#include "runtime/default_database.h"
#include "runtime/run_query.h"

namespace zrw::app {

// Opens the default database under a querying bar that the connection's callback ticks, fetches
// the report's rows, which ends the bar, and closes the database on destruction.
DatabaseSession::DatabaseSession(const std::filesystem::path& location, std::chrono::seconds statementTimeout,
                                 bool showProgress)
    : querying_(std::in_place, stderr, showProgress, Tr("Querying")) {
  // May be called after ReportRows has dropped the bar, hence the test. It captures this, so the
  // session must stay where it was built.
  const auto whileRunning = [this] {
    if (querying_) querying_->Tick();
  };
  runtime::OpenDefaultDatabase(location.string(),
                               runtime::ConnectionOptions{.statementTimeout = statementTimeout, .whileRunning = whileRunning});
}

DatabaseSession::~DatabaseSession() { runtime::CloseDefaultDatabase(); }

std::unique_ptr<TzClientDataSet> DatabaseSession::ReportRows(const std::string& query, const TParams& bound) {
  std::unique_ptr<TzClientDataSet> rows = runtime::RunQuery(query, bound);
  querying_.reset();
  return rows;
}

}  // namespace zrw::app
