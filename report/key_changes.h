// Which group keys of the current row differ from those of the row processed last.
//
// The control breaks, the break headers and the page breaks all decide on the same comparison: the
// current row's six key values read by position, against `PreviousKeys`. Integer keys compare as
// integers, `ClassifOrgan` as exact text (letter case and trailing blanks count).
#pragma once

#include "report/report_run.h"

namespace velmaro {

// One bit per key; a `KeyChanges` value holds the bits of the keys that differ.
enum KeyBit : unsigned {
  kCompanyKey = 1u << 0,
  kEstablishmentKey = 1u << 1,
  kOrgUnitKey = 1u << 2,
  kAccountingLocationKey = 1u << 3,
  kOtherCompanyKey = 1u << 4,
  kCostCentreKey = 1u << 5,
};
using KeyChanges = unsigned;

// The six key values of the dataset's current row, in the order of `GroupKeys`.
inline GroupKeys ReadGroupKeys(TDataSet& dataset, const ColumnPositions& columns) {
  GroupKeys keys;
  keys.company = dataset.Fields(columns[Column::CodigoEmpresa]).AsInteger();
  keys.establishment = dataset.Fields(columns[Column::CodigoEstab]).AsInteger();
  keys.orgUnit = dataset.Fields(columns[Column::ClassifOrgan]).AsString();
  keys.accountingLocation = dataset.Fields(columns[Column::CodigoLocalCtb]).AsInteger();
  keys.otherCompany = dataset.Fields(columns[Column::CodigoOutEmpEmp]).AsInteger();
  keys.costCentre = dataset.Fields(columns[Column::CodigoCentroCusto]).AsInteger();
  return keys;
}

inline KeyChanges ChangedKeys(const GroupKeys& current, const GroupKeys& previous) {
  KeyChanges changes = 0;
  if (current.company != previous.company) changes |= kCompanyKey;
  if (current.establishment != previous.establishment) changes |= kEstablishmentKey;
  if (current.orgUnit != previous.orgUnit) changes |= kOrgUnitKey;
  if (current.accountingLocation != previous.accountingLocation) changes |= kAccountingLocationKey;
  if (current.otherCompany != previous.otherCompany) changes |= kOtherCompanyKey;
  if (current.costCentre != previous.costCentre) changes |= kCostCentreKey;
  return changes;
}

// The keys of the current row that differ from `PreviousKeys`.
inline KeyChanges ChangedKeysOfCurrentRow(const ReportRun& run) {
  return ChangedKeys(ReadGroupKeys(*run.dataset, run.columns), run.previousKeys);
}

}  // namespace velmaro
