// Group headers, the page header, the break headers after a control break, and the page breaks.
#include <array>
#include <span>
#include <string>

#include "host/payroll.h"
#include "report/key_changes.h"
#include "report/velmaro_run.h"

namespace velmaro {

namespace {

constexpr int kGroupHeaderSection = 14;

// The levels below the company that carry a header line, outermost first.
constexpr std::array<int, 3> kOrgUnitHeaderLevels = {kEstablishment, kOrgUnit, kOtherCompanyCostCentre};
constexpr std::array<int, 2> kAccountingLocationHeaderLevels = {kAccountingLocation, kOtherCompanyCostCentre};

std::span<const int> HeaderLevels(int pQuebra) {
  if (pQuebra == 2) return kAccountingLocationHeaderLevels;
  return kOrgUnitHeaderLevels;
}

// The keys whose change ends a page, by pQuebraPagina (1 to 5); any other value never ends one.
constexpr std::array<KeyChanges, 6> kPageEndKeys = {
    0,
    kCompanyKey,
    kEstablishmentKey | kCompanyKey,
    kOrgUnitKey | kCompanyKey | kEstablishmentKey,
    kOtherCompanyKey | kCostCentreKey | kCompanyKey,
    kAccountingLocationKey | kCompanyKey,
};

bool PageEnds(int pQuebraPagina, KeyChanges changed) {
  if (pQuebraPagina < 1 || pQuebraPagina >= static_cast<int>(kPageEndKeys.size())) return false;
  return (changed & kPageEndKeys[pQuebraPagina]) != 0;
}

void PublishCompanyName(TzpqPowerParam& params, std::int32_t company) {
  params.SetValues("pNomeEmpresa", NomeEmpresa(company, false));
}

std::string Text(TDataSet& dataset, std::string_view column) {
  return dataset.FieldByName(column).AsString();
}

// The header line of a level, from the current row; the columns are read by name, headers being rare.
std::string GroupHeaderText(TDataSet& rows, int level) {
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

void VelmaroRun::PrintGroupHeader(int level) {
  if (!run_.order.moreRows) return;
  params_.SetValues("pCabecalho", GroupHeaderText(*run_.dataset, level));
  PrintSectionWithRetry(kGroupHeaderSection);
}

void VelmaroRun::PrintPageHeader() {
  PublishCompanyName(params_, run_.currentKeys.company);
  for (int level : HeaderLevels(run_.options.pQuebra)) PrintGroupHeader(level);
}

void VelmaroRun::PrintBreakHeaders() {
  if (!run_.order.moreRows) return;
  const KeyChanges changed = ChangedKeysOfCurrentRow(run_);
  // The new page's header opens the groups, so none stands alone at the foot of the old page.
  if (PageEnds(run_.options.pQuebraPagina, changed)) return;
  if ((changed & kCompanyKey) != 0) PublishCompanyName(params_, run_.currentKeys.company);
  for (int level : HeaderLevels(run_.options.pQuebra)) {
    if ((run_.closedLevels & (1u << level)) != 0) PrintGroupHeader(level);
  }
}

void VelmaroRun::HandlePageBreak() {
  if (!PageEnds(run_.options.pQuebraPagina, ChangedKeysOfCurrentRow(run_))) return;
  report_.SetCSLIsPageEnd(true);
  PrintPageHeader();
}

}  // namespace velmaro
