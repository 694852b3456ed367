// The host application's printer: what the report object does when the module prints a section, shows
// progress or ends a page. It answers as the test switches say (HostAnswers), drives the progress bar,
// and hands every printed section and page end to a SectionSink (the page layout, or nothing).
#pragma once

#include <optional>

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
};

// Keeps nothing: the output format "none".
class DiscardingSink : public SectionSink {
 public:
  void Print(int) override {}
  void PageEnd() override {}
};

class AppPrinter : public ReportPrinter {
 public:
  // All three must outlive the printer; the sink may be replaced with Attach before the run.
  AppPrinter(HostAnswers& answers, ProgressBar& progress, SectionSink& sink)
      : answers_(answers), progress_(progress), sink_(&sink) {}

  void Attach(SectionSink& sink) noexcept { sink_ = &sink; }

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
  SectionSink* sink_;
  std::optional<Stop> stoppedAt_;
};

}  // namespace zrw::app
