// A run watched and stopped from another thread (`zrw serve`): the module's progress as it reports
// it, and the user's request to stop, which the host answers at the module's next progress call the
// way it answers --stop-at.
#pragma once

#include <atomic>

#include "app/run/report_printer.h"

namespace zrw::app {

class RunControl : public SectionSink {
 public:
  struct Position {
    int position = 0;
    int count = 0;
  };

  void Print(int) override {}
  void PageEnd() override {}
  void Progress(int position, int count) override {
    count_.store(count, std::memory_order_relaxed);
    position_.store(position, std::memory_order_relaxed);
  }

  // The rows the module has processed so far, of how many.
  Position Reached() const noexcept {
    return {position_.load(std::memory_order_relaxed), count_.load(std::memory_order_relaxed)};
  }

  void RequestStop() noexcept { stopRequested_.store(true, std::memory_order_relaxed); }
  bool StopRequested() const noexcept { return stopRequested_.load(std::memory_order_relaxed); }
  // What HostAnswers reads at every progress call.
  const std::atomic<bool>& StopRequest() const noexcept { return stopRequested_; }

 private:
  std::atomic<int> position_{0};
  std::atomic<int> count_{0};
  std::atomic<bool> stopRequested_{false};
};

}  // namespace zrw::app
