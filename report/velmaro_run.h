// The run of the report: each step is a member with the name the report's design gives it, and each
// step reads and writes the run's record (`ReportRun`) only.
//
// The steps live in one file each, in the order of the road: run.cpp (set-up, the main loop, the
// clean-up), row_order.cpp, detail_line.cpp, accumulate_row.cpp, control_breaks.cpp,
// publish_level_totals.cpp, transfer_notice.cpp, headers.cpp, page_break.cpp. What the options decide
// is the `Hierarchy`, chosen once at set-up; the row order, the level totals and the notice are
// classes that own their state.
#pragma once

#include <string>
#include <string_view>

#include "host/field.h"
#include "host/zrw_base_dll.h"
#include "host/zrw_report.h"
#include "report/code_and_description.h"
#include "report/report_run.h"

namespace velmaro {

class VelmaroRun {
 public:
  explicit VelmaroRun(TzrwBaseDll& plugin);
  VelmaroRun(const VelmaroRun&) = delete;
  VelmaroRun& operator=(const VelmaroRun&) = delete;

  // The whole report: set-up, page header, the main loop, clean-up.
  void Execute();

 private:
  // run.cpp
  bool SetUp();
  void ResolveColumns();
  void MainLoop();
  void CleanUp();

  // row_order.cpp
  void PrepareRowOrder();
  void AdvanceRow();

  // detail_line.cpp
  void ChooseRowTotalArithmetic();
  void PrintDetailLine();

  // accumulate_row.cpp
  void AccumulateRow();

  // publish_level_totals.cpp
  void PublishLevelTotals(Level level);

  // control_breaks.cpp
  void HandleControlBreaks();
  void PrintSectionWithRetry(int section);

  // headers.cpp
  void PrintGroupHeader(Level level);
  void PrintPageHeader();
  void PrintBreakHeaders();

  // page_break.cpp
  void HandlePageBreak();

  // transfer_notice.cpp
  void PrintTransferNotice();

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
