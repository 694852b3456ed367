// Group headers: one line each, printed by the page header for every level of the hierarchy and by the
// break headers for the groups a control break closed.
#include <string>

#include "host/dataset.h"
#include "host/field.h"
#include "host/payroll.h"
#include "report/velmaro_run.h"

namespace velmaro {

namespace {

constexpr int kGroupHeaderSection = 14;

void PublishCompanyName(TzpqPowerParam& params, std::int32_t company) {
  params.SetValues("pNomeEmpresa", NomeEmpresa(company, false));
}

std::string Text(TDataSet& dataset, std::string_view column) {
  return dataset.FieldByName(column).AsString();
}

// The header line of a level, from the current row; the columns are read by name, headers being rare.
std::string GroupHeaderText(TDataSet& rows, Level level) {
  switch (level) {
    case kEstablishment:
      return "Filial: " + Text(rows, "CodigoEstab") + " " + Text(rows, "NomeEstab");
    case kOrgUnit:
      return "Organograma: " + Text(rows, "ClassifOrgan") + " " + Text(rows, "DescrOrgan");
    case kAccountingLocation:
      return "Local Contábil: " + Text(rows, "CodigoLocalCtb") + " " + Text(rows, "DescrLocalCtb");
    default:
      return "Outra Empresa: " + Text(rows, "CodigoOutEmpEmp") + " " + Text(rows, "NomeOutEmp") + " " +
             " / Centro de Custo: " + Text(rows, "CodigoCentroCusto") + " " + Text(rows, "DescrCentroCusto");
  }
}

}  // namespace

void VelmaroRun::PrintGroupHeader(Level level) {
  if (!run_.moreRows) return;
  params_.SetValues("pCabecalho", GroupHeaderText(*run_.dataset, level));
  PrintSectionWithRetry(kGroupHeaderSection);
}

void VelmaroRun::PrintPageHeader() {
  PublishCompanyName(params_, run_.currentKeys.company);
  for (Level level : run_.hierarchy.headerLevels) PrintGroupHeader(level);
}

void VelmaroRun::PrintBreakHeaders() {
  if (!run_.moreRows) return;
  // The new page's header opens the groups, so none stands alone at the foot of the old page.
  if (run_.change.pageEnds) return;
  if ((run_.change.keys & kCompanyKey) != 0) PublishCompanyName(params_, run_.currentKeys.company);
  for (Level level : run_.hierarchy.headerLevels) {
    if (run_.closedLevels.Contains(level)) PrintGroupHeader(level);
  }
}

}  // namespace velmaro
