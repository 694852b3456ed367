// The current row as the run reads it: where its input columns are, its six group keys as the steps
// read them and what changed from the row processed last, and its amounts for the level sums.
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

// The group keys of the current row, each read when a step first needs it: the page header reads the
// company alone, the control breaks the keys of the hierarchy, the page break those that end a page,
// the accumulation all six. So a key that cannot be read raises in the step that reads it, only once
// the progress call has let the run go on, and never for a step that does not look at it.
class CurrentRowKeys {
 public:
  // A new row became current: none of its keys is read yet.
  void Forget() {
    read_ = 0;
    compared_ = 0;
    changed_ = 0;
  }

  // The keys, `keys` among them read from the current row (those not read yet, in the order of
  // `GroupKeys`): integer keys as whole numbers, `ClassifOrgan` as its text, exactly as read.
  const GroupKeys& Read(const ColumnPositions& columns, KeyChanges keys) {
    const KeyChanges unread = keys & ~read_;
    if (unread != 0) ReadUnread(columns, unread);
    return values_;
  }

  // Those of `keys` whose values differ from `previous`: integer keys compare as integers,
  // `ClassifOrgan` as exact text (letter case and trailing blanks count).
  KeyChanges ChangedFrom(const GroupKeys& previous, const ColumnPositions& columns, KeyChanges keys) {
    const KeyChanges uncompared = keys & ~compared_;
    if (uncompared != 0) {
      Read(columns, uncompared);
      changed_ |= Differing(previous, uncompared);
      compared_ |= uncompared;
    }
    return changed_ & keys;
  }

 private:
  void ReadUnread(const ColumnPositions& columns, KeyChanges unread) {
    const auto integer = [&](KeyBit key, InputColumn column, std::int32_t& value) {
      if ((unread & key) == 0) return;
      value = columns.Field(column).AsInteger();
      read_ |= key;
    };
    integer(kCompanyKey, InputColumn::CodigoEmpresa, values_.company);
    integer(kEstablishmentKey, InputColumn::CodigoEstab, values_.establishment);
    if ((unread & kOrgUnitKey) != 0) {
      values_.orgUnit.clear();
      columns.Field(InputColumn::ClassifOrgan).AppendString(values_.orgUnit);
      read_ |= kOrgUnitKey;
    }
    integer(kAccountingLocationKey, InputColumn::CodigoLocalCtb, values_.accountingLocation);
    integer(kOtherCompanyKey, InputColumn::CodigoOutEmpEmp, values_.otherCompany);
    integer(kCostCentreKey, InputColumn::CodigoCentroCusto, values_.costCentre);
  }

  KeyChanges Differing(const GroupKeys& previous, KeyChanges keys) const {
    KeyChanges changes = 0;
    const auto compare = [&](KeyBit key, const auto& current, const auto& before) {
      if ((keys & key) != 0 && current != before) changes |= key;
    };
    compare(kCompanyKey, values_.company, previous.company);
    compare(kEstablishmentKey, values_.establishment, previous.establishment);
    compare(kOrgUnitKey, values_.orgUnit, previous.orgUnit);
    compare(kAccountingLocationKey, values_.accountingLocation, previous.accountingLocation);
    compare(kOtherCompanyKey, values_.otherCompany, previous.otherCompany);
    compare(kCostCentreKey, values_.costCentre, previous.costCentre);
    return changes;
  }

  GroupKeys values_;
  KeyChanges read_ = 0;      // the keys whose values are in `values_`
  KeyChanges compared_ = 0;  // the keys compared with the previous row's
  KeyChanges changed_ = 0;   // those of them that differ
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
