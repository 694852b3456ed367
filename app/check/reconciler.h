// Reconciling printed figures with the database's: every declared field of every print compared with
// its group's aggregate (amounts to the printed decimal place, counts as whole numbers), and the groups
// found on one side only.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/check/database_figures.h"
#include "app/check/printed_figures.h"
#include "app/definition/reconciliation.h"

namespace zrw::app {

struct FigureDifference {
  int section = 0;
  std::string group;  // "CodigoEmpresa=1, CodigoEstab=2"
  std::string field;
  std::string printed;
  std::string database;
};

struct UnmatchedGroup {
  int section = 0;
  std::string group;
};

struct ReconciliationResult {
  long long values = 0;  // the values compared
  long long prints = 0;  // the prints that had a group in the database
  std::vector<FigureDifference> differences;
  std::vector<UnmatchedGroup> printedOnly;   // printed, but the database has no such group
  std::vector<UnmatchedGroup> databaseOnly;  // in the database, but never printed

  bool AllEqual() const { return differences.empty() && printedOnly.empty() && databaseOnly.empty(); }
};

class Reconciler {
 public:
  // `amountFormat` is the definition's: the format the amounts were printed in, and are shown in.
  explicit Reconciler(std::string amountFormat) : amountFormat_(std::move(amountFormat)) {}

  // Compares the prints of `reconciliation` with `database` and adds the outcome to `result`.
  void Compare(const Reconciliation& reconciliation, const std::vector<PrintedFigures>& prints,
               DatabaseFigures database, ReconciliationResult& result) const;

 private:
  bool Equal(const ReconciledField& field, const std::string& printed, const Variant& database) const;
  std::string DatabaseText(const ReconciledField& field, const Variant& value) const;

  std::string amountFormat_;
};

// Writes the summary ("2.604 values in 434 prints checked: all equal.") and then every difference and
// unmatched group, one a line.
void WriteReconciliation(const ReconciliationResult& result, std::ostream& out);

}  // namespace zrw::app
