// The host application's answers to the report object.
#include "app/run/report_printer.h"

namespace zrw::app {

bool AppPrinter::PrintSection(int section, SectionCaller) {
  // Asked first, so a refused section reaches no sink and leaves no trace in the layout or the
  // totals.
  if (!answers_.PrintSection(section)) return false;
  for (SectionSink* sink : sinks_) sink->Print(section);
  return true;
}

bool AppPrinter::ShowProgress(int position, int count) {
  progress_.Update(position, count);
  for (SectionSink* sink : sinks_) sink->Progress(position, count);
  // The bar and the sinks have already been told of this position, so the row at which the run
  // stops is counted.
  if (!answers_.StopAt(position)) return false;
  stoppedAt_ = Stop{position, count};
  return true;
}

void AppPrinter::PageEnd() {
  for (SectionSink* sink : sinks_) sink->PageEnd();
}

}  // namespace zrw::app
