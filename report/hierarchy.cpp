// The two hierarchies and the page-end keys, as tables.
#include "report/hierarchy.h"

#include <array>

#include "report/contract.h"

namespace velmaro {

namespace {

// The other company and cost centre follow the accounting location, so that each of them is one group
// within its accounting location.
constexpr std::array<InputColumn, 6> kAccountingLocationSort = {
    InputColumn::Compet,         InputColumn::CodigoEmpresa,   InputColumn::CodigoEstab,
    InputColumn::CodigoLocalCtb, InputColumn::CodigoOutEmpEmp, InputColumn::CodigoCentroCusto};
constexpr std::array<InputColumn, 6> kOrgUnitSort = {
    InputColumn::Compet,       InputColumn::CodigoEmpresa,   InputColumn::CodigoEstab,
    InputColumn::ClassifOrgan, InputColumn::CodigoOutEmpEmp, InputColumn::CodigoCentroCusto};

constexpr std::array<Hierarchy::Footer, 4> kOrgUnitFooters = {{
    {kOtherCompanyCostCentre, kOtherCompanyCostCentreFooter,
     kOtherCompanyKey | kCostCentreKey | kOrgUnitKey | kEstablishmentKey | kCompanyKey},
    {kOrgUnit, kOrgUnitFooter, kOrgUnitKey | kEstablishmentKey | kCompanyKey},
    {kEstablishment, kEstablishmentFooter, kEstablishmentKey | kCompanyKey},
    {kCompany, kCompanyFooter, kCompanyKey},
}};
// The establishment bounds the accounting locations (the rows are sorted by it first), though it has
// no footer of its own here.
constexpr std::array<Hierarchy::Footer, 3> kAccountingLocationFooters = {{
    {kOtherCompanyCostCentre, kOtherCompanyCostCentreFooter,
     kOtherCompanyKey | kCostCentreKey | kAccountingLocationKey | kEstablishmentKey | kCompanyKey},
    {kAccountingLocation, kAccountingLocationFooter,
     kAccountingLocationKey | kEstablishmentKey | kCompanyKey},
    {kCompany, kCompanyFooter, kCompanyKey},
}};

constexpr std::array<Level, 3> kOrgUnitHeaders = {kEstablishment, kOrgUnit, kOtherCompanyCostCentre};
constexpr std::array<Level, 2> kAccountingLocationHeaders = {kAccountingLocation, kOtherCompanyCostCentre};

// The keys whose change ends a page, by pQuebraPagina (1 to 5).
constexpr std::array<KeyChanges, 6> kPageEndKeys = {
    0,
    kCompanyKey,
    kEstablishmentKey | kCompanyKey,
    kOrgUnitKey | kCompanyKey | kEstablishmentKey,
    kOtherCompanyKey | kCostCentreKey | kCompanyKey,
    kAccountingLocationKey | kCompanyKey,
};

KeyChanges PageEndKeys(std::int32_t pQuebraPagina) {
  if (pQuebraPagina < 1 || pQuebraPagina >= static_cast<std::int32_t>(kPageEndKeys.size())) return 0;
  return kPageEndKeys[pQuebraPagina];
}

}  // namespace

Hierarchy ChooseHierarchy(const RunOptions& options) {
  Hierarchy hierarchy;
  if (options.pQuebra == 2) {
    hierarchy = {kAccountingLocationSort, Stepping::Keyed, kAccountingLocationFooters,
                 kAccountingLocationHeaders};
  } else {
    hierarchy = {kOrgUnitSort, std::nullopt, kOrgUnitFooters, kOrgUnitHeaders};
    if (options.pQuebra == 1) hierarchy.stepping = Stepping::Sequential;
  }
  hierarchy.pageEndKeys = PageEndKeys(options.pQuebraPagina);
  return hierarchy;
}

}  // namespace velmaro
