// The host application's answers to the report object.
#include "app/run/report_printer.h"

namespace zrw::app {

bool AppPrinter::PrintSection(int section, SectionCaller) {
  if (!answers_.PrintSection(section)) return false;
  sink_->Print(section);
  return true;
}

bool AppPrinter::ShowProgress(int position, int count) {
  progress_.Update(position, count);
  if (!answers_.StopAt(position)) return false;
  stoppedAt_ = Stop{position, count};
  return true;
}

void AppPrinter::PageEnd() { sink_->PageEnd(); }

}  // namespace zrw::app
