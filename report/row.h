// The current row as the run reads it: where its input columns are, its six group keys, what changed
// from the row processed last, and its amounts for the level sums.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "host/field.h"
#include "report/contract.h"
#include "report/hierarchy.h"

namespace velmaro {

// The field at the position of each input column, resolved by name once per run: per-row reads go
// straight to the field, without a name look-up or an index check.
struct ColumnPositions {
  std::array<TField*, kInputColumnCount> fields{};
  TField& Field(InputColumn column) const { return *fields[static_cast<int>(column)]; }
};

// The key values of a row (`PreviousKeys` holds those of the row processed last).
struct GroupKeys {
  std::int32_t company = 0;
  std::int32_t establishment = 0;
  std::string orgUnit;  // ClassifOrgan, exactly as read
  std::int32_t accountingLocation = 0;
  std::int32_t otherCompany = 0;
  std::int32_t costCentre = 0;
};

// Reads the six key values of the dataset's current row into `keys`, in the order of `GroupKeys`.
inline void ReadGroupKeys(const ColumnPositions& columns, GroupKeys& keys) {
  keys.company = columns.Field(InputColumn::CodigoEmpresa).AsInteger();
  keys.establishment = columns.Field(InputColumn::CodigoEstab).AsInteger();
  keys.orgUnit.clear();
  columns.Field(InputColumn::ClassifOrgan).AppendString(keys.orgUnit);
  keys.accountingLocation = columns.Field(InputColumn::CodigoLocalCtb).AsInteger();
  keys.otherCompany = columns.Field(InputColumn::CodigoOutEmpEmp).AsInteger();
  keys.costCentre = columns.Field(InputColumn::CodigoCentroCusto).AsInteger();
}

// The keys of `current` that differ from `previous`: integer keys compare as integers, `ClassifOrgan`
// as exact text (letter case and trailing blanks count).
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

// What the move to the next row changed: computed once per row, when the row becomes current, and read
// by the control breaks, the break headers and the page break.
struct RowChange {
  // The keys of the new current row that differ from `PreviousKeys`; none once no row follows.
  KeyChanges keys = 0;
  // The keys whose change closes groups: `keys`, or every key once no row follows, so that the last
  // groups always close.
  KeyChanges closing = 0;
  // A key whose change ends a page differs.
  bool pageEnds = false;

  static RowChange Between(const GroupKeys& current, const GroupKeys& previous, bool moreRows,
                           KeyChanges pageEndKeys) {
    if (!moreRows) return {0, kEveryKey, false};
    const KeyChanges keys = ChangedKeys(current, previous);
    return {keys, keys, (keys & pageEndKeys) != 0};
  }
};

// The amounts of the current row, as the detail line reads them for the accumulation.
struct RowAmounts {
  // The row's values in the order of the sums: the fifteen amounts, read by the detail line, and
  // VALORSAL, read by the accumulation.
  std::array<double, kSumCount> sums{};
  // For each row total (T1 to T3), whether its five columns are all double columns: variant addition
  // then is plain double addition, and the total is added without variants.
  std::array<bool, kGroupTotalCount> totalInDoubles{};
};

}  // namespace velmaro
