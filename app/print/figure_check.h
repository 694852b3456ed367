// `--check` and `zrw check`: the database's figures of every reconciliation, each queried on a
// connection and a thread of its own while the report runs (so that checking costs little more than the
// run), compared with the printed figures once the module is done.
#pragma once

#include <future>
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

namespace zrw::app {

class FigureCheck {
 public:
  // Starts the queries of `reconciliations` (none: nothing to check) on `database`; all must outlive
  // the check.
  FigureCheck(std::span<const Reconciliation> reconciliations, const std::string& query, const TParams& bound,
              const std::string& database, runtime::ConnectionOptions connection);

  // Compares every printed figure with the database's, and writes the outcome to `out` when given,
  // else to standard output (`checkOnly`: it is the product) or standard error. Raises Exception when
  // any differs.
  void Compare(const ReportDefinition& definition, const FigureRecorder& printed, bool checkOnly,
               std::ostream* out = nullptr);

 private:
  std::span<const Reconciliation> reconciliations_;
  std::vector<std::future<DatabaseFigures>> database_;
};

}  // namespace zrw::app
