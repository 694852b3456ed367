// What the move to the next row changed: computed once per row, when the row becomes current, and read
// by the control breaks, the break headers and the page break.
#pragma once

#include "report/group_keys.h"
#include "report/key_changes.h"

namespace velmaro {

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

}  // namespace velmaro
