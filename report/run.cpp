// The run's spine: set-up (dataset, options, input columns, row order), the main loop over the rows
// with its progress calls, and the clean-up of what the transfer notice opened.
#include "host/dataset.h"
#include "host/field.h"
#include "report/velmaro_run.h"

namespace velmaro {

VelmaroRun::VelmaroRun(TzrwBaseDll& plugin)
    : plugin_(plugin), report_(plugin.Report()), params_(report_.GetParams()) {}

void VelmaroRun::Execute() {
  if (!SetUp()) return;
  PrintPageHeader();
  MainLoop();
  CleanUp();
}

// False when the dataset has no rows: the run ends without reading or printing anything. The record
// starts zeroed, so the counters, the employee of the count and the notice start empty.
bool VelmaroRun::SetUp() {
  run_.dataset = &report_.GetQueries(0).GetDataQuery();
  run_.dataset->First();
  run_.moreRows = !run_.dataset->Eof();
  if (!run_.moreRows) return false;

  run_.options = ReadRunOptions(params_);
  run_.hierarchy = ChooseHierarchy(run_.options);
  ResolveColumns();
  ChooseRowTotalArithmetic();
  PrepareRowOrder();
  return true;
}

void VelmaroRun::ResolveColumns() {
  for (int column = 0; column < kInputColumnCount; ++column) {
    const int position = run_.dataset->FieldByName(kInputColumnNames[column]).Index();
    run_.columns.fields[column] = &run_.dataset->Fields(position);
  }
}

void VelmaroRun::MainLoop() {
  while (run_.moreRows) {
    PrintDetailLine();
    AccumulateRow();
    AdvanceRow();
    ++run_.rowsVisited;
    if (report_.CSLShowProgress(run_.rowsVisited, run_.order.RowCount())) return;
    HandleControlBreaks();
    HandlePageBreak();
  }
}

void VelmaroRun::CleanUp() { run_.notice.Release(); }

}  // namespace velmaro
