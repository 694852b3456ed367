// Reconciling the printed figures with the database's, queried beside the run.
#include "app/print/figure_check.h"

#include <iostream>

#include "app/check/reconciler.h"
#include "app/i18n/messages.h"
#include "host/exception.h"
#include "runtime/run_query.h"

namespace zrw::app {

// Queries the database's figures in the background and later holds them against the printed ones.
// The constructor starts one asynchronous query per reconciliation, ReportRowsRead ends the
// default connection's part in the shared reading, and Compare collects the results. Index i
// stands for the same reconciliation in the span, the futures and the recorder.
FigureCheck::FigureCheck(std::span<const Reconciliation> reconciliations, const std::string& query,
                         const TParams& bound, const std::string& database, runtime::ConnectionOptions connection)
    : reconciliations_(reconciliations) {
  if (reconciliations.empty()) return;
  runtime::SharedReading& reading = reading_.emplace(reconciliations.size());
  for (const Reconciliation& reconciliation : reconciliations) {
    // The task refers to the caller's reconciliation, query and parameters but copies the location
    // and options. Destroying its future waits for it to end.
    database_.push_back(
        std::async(std::launch::async, [&reconciliation, &query, &bound, &reading, database, connection] {
          // Declared before the connection, so it is destroyed after it.
          runtime::SharedReading::Sharer sharer(reading);
          runtime::HostConnection own(database, connection);
          own.Join(sharer);
          return QueryDatabaseFigures(reconciliation, query, bound, own);
        }));
  }
}

void FigureCheck::ReportRowsRead() {
  if (reading_) reading_->End();
}

void FigureCheck::Compare(const ReportDefinition& definition, const FigureRecorder& printed, bool checkOnly,
                          std::ostream* out) {
  const Reconciler reconciler(definition.amountFormat);
  ReconciliationResult result;
  for (std::size_t i = 0; i < reconciliations_.size(); ++i) {
    // get() waits for the query, rethrows its failure and empties the future, so Compare can run
    // only once.
    reconciler.Compare(reconciliations_[i], printed.Prints(i), database_[i].get(), result);
  }
  WriteReconciliation(result, out != nullptr ? *out : checkOnly ? std::cout : std::cerr);
  if (result.AllEqual()) return;
  throw Exception(checkOnly ? Tr("The printed figures do not reconcile with the database.")
                            : Tr("The printed figures do not reconcile with the database: no report was written."));
}

}  // namespace zrw::app
