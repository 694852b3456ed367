// `--check` and `zrw check`: the database's figures of every reconciliation, each queried on a
// connection and a thread of its own while the report runs (so that checking costs little more than the
// run), compared with the printed figures once the module is done. The report's rows and every
// aggregate read one view of the database, so another program's commit meanwhile never shows as a
// difference.
#pragma once

#include <future>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "app/check/database_figures.h"
#include "app/check/printed_figures.h"
#include "app/definition/reconciliation.h"
#include "app/definition/report_definition.h"
#include "host/params.h"
#include "runtime/default_database.h"
#include "runtime/shared_reading.h"

namespace zrw::app {

class FigureCheck {
 public:
  // Starts the queries of `reconciliations` (none: nothing to check) on `database`, which is the
  // default database, in a reading they share with it; all must outlive the check. Raises Exception
  // when the database cannot give one view.
  FigureCheck(std::span<const Reconciliation> reconciliations, const std::string& query, const TParams& bound,
              const std::string& database, runtime::ConnectionOptions connection);

  // The report's rows have been read on the default connection: the shared reading ends there.
  void ReportRowsRead();

  // Compares every printed figure with the database's, and writes the outcome to `out` when given,
  // else to standard output (`checkOnly`: it is the product) or standard error. Raises Exception when
  // any differs.
  void Compare(const ReportDefinition& definition, const FigureRecorder& printed, bool checkOnly,
               std::ostream* out = nullptr);

 private:
  std::span<const Reconciliation> reconciliations_;
  std::optional<runtime::SharedReading> reading_;  // before the queries, which it must outlive
  std::vector<std::future<DatabaseFigures>> database_;
};

}  // namespace zrw::app
