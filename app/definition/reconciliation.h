// A declared reconciliation: the figures of one printed section that must equal aggregates of the
// report's own query, so that `zrw check` can prove the printed totals from the database.
//
//   [[reconcile]]
//   section = 13                         the section whose every print is checked
//   when = { pQuebra = "1" }             applies only while these parameters have these values
//   keys = ["CodigoEmpresa"]             the row columns that tell one print from another
//   amounts = { C1 = "sum(AJUSTEREMUNERACAO)" }     printed amount = SQL aggregate, to the printed cent
//   counts = { F1 = "count(distinct CodigoFuncContr)" }   printed whole number = SQL aggregate
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zrw::app {

enum class ReconciledKind { Amount, Count };

struct ReconciledField {
  std::string name;       // the report parameter the section prints
  std::string aggregate;  // the SQL over the report's rows that must give its value
  ReconciledKind kind = ReconciledKind::Amount;
};

struct Reconciliation {
  int section = 0;
  int line = 0;  // where it is declared in the definition
  std::vector<std::pair<std::string, std::string>> when;
  std::vector<std::string> keys;
  std::vector<ReconciledField> fields;
};

}  // namespace zrw::app
