// The runs of `zrw serve`: asked for by the requests, run by `jobs` threads at once in the order asked
// (the others queued, the queue bounded), and kept on disk until the oldest ended ones go, by count
// and by bytes.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/serve/served_run.h"

namespace zrw::app {

struct RunLimits {
  int jobs = 1;                // runs at once
  std::size_t queued = 32;     // runs waiting beyond those
  std::size_t keptRuns = 50;   // ended runs kept
  std::uintmax_t keptBytes = std::uintmax_t{4} << 30;  // their files' bytes
};

class RunStore {
 public:
  // Runs one run to its end (Finish or Fail), with its files in its folder.
  using Runner = std::function<void(ServedRun&)>;

  // Each run's folder is a new one under `folder`.
  RunStore(std::filesystem::path folder, RunLimits limits, Runner runner);
  // Shutdown.
  ~RunStore();
  RunStore(const RunStore&) = delete;
  RunStore& operator=(const RunStore&) = delete;

  // A new queued run with an unguessable id, or null when the queue is full.
  std::shared_ptr<ServedRun> Submit(const ServedReport& report, ParameterValues given, std::string locale);
  std::shared_ptr<ServedRun> Find(std::string_view id) const;
  // Stops the run (ServedRun::Stop), taking a queued one out of the queue.
  bool Stop(ServedRun& run);
  // The runs kept, the latest asked first.
  std::vector<std::shared_ptr<ServedRun>> Recent() const;
  // Stops every run, queued or running, and waits for the run threads.
  void Shutdown();

 private:
  void Work();
  // Removes the oldest ended runs beyond the limits; needs mutex_.
  void KeepWithinLimits();

  std::filesystem::path folder_;
  RunLimits limits_;
  Runner runner_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool shuttingDown_ = false;
  std::deque<std::shared_ptr<ServedRun>> queue_;
  std::vector<std::shared_ptr<ServedRun>> runs_;  // in the order asked
  std::vector<std::uintmax_t> bytes_;             // of each of runs_ once ended
  std::vector<std::thread> threads_;
};

}  // namespace zrw::app
