// The host application's printer: what the report object does when the module prints a section, shows
// progress or ends a page. It answers as the test switches say (HostAnswers), drives the progress bar,
// and hands every printed section, progress call and page end to the SectionSinks attached (the page
// layout, the recorder of printed figures, or none).
#pragma once

#include <optional>
#include <vector>

#include "app/run/host_answers.h"
#include "app/run/progress_bar.h"
#include "host/zrw_report.h"

namespace zrw::app {

// Receives the sections the host printed, in order.
class SectionSink {
 public:
  virtual ~SectionSink() = default;
  virtual void Print(int section) = 0;
  virtual void PageEnd() = 0;
  // The module reported progress: one more row processed (`position` of `count`).
  virtual void Progress(int position, int count) = 0;
};

class AppPrinter : public ReportPrinter {
 public:
  // Both must outlive the printer.
  AppPrinter(HostAnswers& answers, ProgressBar& progress) : answers_(answers), progress_(progress) {}

  // `sink` (which must outlive the printer) receives what is printed from now on, after the sinks
  // attached before it.
  void Attach(SectionSink& sink) { sinks_.push_back(&sink); }

  bool PrintSection(int section, SectionCaller caller) override;
  bool ShowProgress(int position, int count) override;
  void PageEnd() override;

  // Where the host asked the run to stop, if it did.
  struct Stop {
    int position = 0;
    int count = 0;
  };
  const std::optional<Stop>& StoppedAt() const noexcept { return stoppedAt_; }

 private:
  HostAnswers& answers_;
  ProgressBar& progress_;
  std::vector<SectionSink*> sinks_;
  std::optional<Stop> stoppedAt_;
};

}  // namespace zrw::app
