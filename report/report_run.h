// The state of one report run: the record its steps share.
//
// `ReportRun` starts zeroed and lives exactly as long as the `ImprimirInterno` call. It holds what the
// steps hand each other (whether a row follows, the rows processed, the current and the previous row's
// keys and what changed between them, the row's amounts, the levels the last break closed) beside each
// step's own small state.
#pragma once

#include <cstdint>

#include "host/dataset.h"
#include "report/column_positions.h"
#include "report/group_keys.h"
#include "report/hierarchy.h"
#include "report/level_totals.h"
#include "report/row_amounts.h"
#include "report/row_change.h"
#include "report/row_order.h"
#include "report/run_options.h"
#include "report/transfer_notice.h"

namespace velmaro {

struct ReportRun {
  TDataSet* dataset = nullptr;
  RunOptions options;
  Hierarchy hierarchy;
  ColumnPositions columns;
  RowOrder order;
  // `MoreRows`: a further row is current and still to be processed.
  bool moreRows = false;
  // The rows processed so far; rows are numbered from 1 in the order processed.
  std::int32_t rowsVisited = 0;

  // The key values of the current row, read once each time a row becomes current.
  GroupKeys currentKeys;
  // `PreviousKeys`: those of the row processed last.
  GroupKeys previousKeys;
  // What the last move to the next row changed.
  RowChange change;
  RowAmounts amounts;
  LevelTotals totals;
  // The levels that the last control break closed; the break headers open them again.
  LevelSet closedLevels;
  TransferNotice notice;
};

}  // namespace velmaro
