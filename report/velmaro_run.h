// The run of the report: each step is a member with the name the report's design gives it, and each
// step reads and writes the run's record (`ReportRun`) only.
//
// The steps live in run.cpp, in the order of the road a report takes: set-up, the main loop, the
// detail line, the accumulation, the advance, the control breaks with their footers and the transfer
// notice, the headers, the page break, the clean-up. What the options decide is the `Hierarchy`,
// chosen once at set-up; the row order, the level totals and the notice are classes that own their
// state.
#pragma once

#include <cstdint>

#include "host/dataset.h"
#include "host/field.h"
#include "host/zrw_base_dll.h"
#include "host/zrw_report.h"
#include "report/hierarchy.h"
#include "report/level_totals.h"
#include "report/param_texts.h"
#include "report/row.h"
#include "report/row_order.h"
#include "report/transfer_notice.h"

namespace velmaro {

// The state of one report run: the record its steps share. It starts zeroed and lives exactly as long
// as the `ImprimirInterno` call. It holds what the steps hand each other (whether a row follows, the
// rows processed, the current and the previous row's keys and what changed between them, the row's
// amounts, the levels the last break closed) beside each step's own small state.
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

  // The key values of the current row, each read once, when a step first needs it.
  CurrentRowKeys currentKeys;
  // `PreviousKeys`: those of the row processed last.
  GroupKeys previousKeys;
  RowAmounts amounts;
  LevelTotals totals;
  // The levels that the last control break closed; the break headers open them again.
  LevelSet closedLevels;
  TransferNotice notice;
};

class VelmaroRun {
 public:
  explicit VelmaroRun(TzrwBaseDll& plugin);
  VelmaroRun(const VelmaroRun&) = delete;
  VelmaroRun& operator=(const VelmaroRun&) = delete;

  // The whole report: set-up, page header, the main loop, clean-up.
  void Execute();

 private:
  bool SetUp();
  void ResolveColumns();
  void ChooseRowTotalArithmetic();
  void PrepareRowOrder();
  void MainLoop();
  void PrintDetailLine();
  void AccumulateRow();
  void AdvanceRow();
  KeyChanges ChangedKeys(KeyChanges keys);
  bool PageEnds();
  void HandleControlBreaks();
  void PublishLevelTotals(Level level);
  void PrintSectionWithRetry(int section);
  void PrintTransferNotice();
  void PrintPageHeader();
  void PublishCompanyName();
  void PrintBreakHeaders();
  void PrintGroupHeader(Level level);
  void HandlePageBreak();
  void CleanUp();

  TField& Field(InputColumn column) const { return run_.columns.Field(column); }

  TzrwBaseDll& plugin_;
  TzrwReport& report_;
  TzpqPowerParam& params_;
  ReportRun run_;
  // The code-and-description parameters' texts, each reused row after row, so that a row allocates
  // no text of its own.
  struct GroupTexts {
    CodeAndDescription orgUnit;
    CodeAndDescription costCentre;
    CodeAndDescription establishment;
    CodeAndDescription otherCompany;
    CodeAndDescription accountingLocation;
  };
  GroupTexts groupTexts_;
};

}  // namespace velmaro
