// Which group keys of the current row differ from those of the row processed last: the current row's
// six key values (`currentKeys`, read by position when the row became current) against `PreviousKeys`.
// Integer keys compare as integers, `ClassifOrgan` as exact text (letter case and trailing blanks
// count). The comparison is made once per row, into `RowChange`.
#pragma once

#include "report/group_keys.h"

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
inline constexpr KeyChanges kEveryKey = (1u << 6) - 1;

// The keys of `current` that differ from `previous`.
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

}  // namespace velmaro
