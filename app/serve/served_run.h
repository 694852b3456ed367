// One run that `zrw serve` was asked for: the report, the values given, where its files go, and its
// state as the run thread changes it and the requests read it.
#pragma once

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "app/definition/parameter_values.h"
#include "app/run/run_control.h"
#include "app/serve/report_catalogue.h"

namespace zrw::app {

enum class RunState { Queued, Running, Done, Failed, Stopped };

std::string_view RunStateName(RunState state);

// What a finished run leaves: its pages, and the reconciliation when the definition declares one.
struct RunOutcome {
  int pages = 0;
  std::string reconciliation;  // as zrw check writes it; empty when nothing was reconciled
  bool reconciled = false;     // every figure equal
};

class ServedRun {
 public:
  struct Status {
    RunState state = RunState::Queued;
    RunControl::Position progress;
    std::chrono::system_clock::time_point asked;
    std::optional<std::chrono::steady_clock::time_point> started;
    std::optional<std::chrono::steady_clock::duration> took;
    std::string error;  // why the run failed or was stopped
    RunOutcome outcome;
  };

  // `report` must outlive the run; `locale` is the language its messages are said in.
  ServedRun(std::string id, const ServedReport& report, ParameterValues given, std::string locale,
            std::filesystem::path folder);
  ServedRun(const ServedRun&) = delete;
  ServedRun& operator=(const ServedRun&) = delete;

  const std::string& Id() const noexcept { return id_; }
  const ServedReport& Report() const noexcept { return report_; }
  const ParameterValues& Given() const noexcept { return given_; }
  const std::string& Locale() const noexcept { return locale_; }
  // Where the run writes; its files are served only once the run is done.
  const std::filesystem::path& Folder() const noexcept { return folder_; }
  RunControl& Control() noexcept { return control_; }

  Status Snapshot() const;
  // The run thread takes it; false when it was stopped while queued (it is not to run).
  bool Start();
  void Finish(RunOutcome outcome);
  // A failed run (or a stopped one, when its stop was asked) with the reason.
  void Fail(std::string error, std::string reconciliation = {});
  // Asks the run to stop: a queued one never starts, a running one stops at the module's next progress
  // call. False when it had already ended.
  bool Stop();
  bool Ended() const;

 private:
  std::string id_;
  const ServedReport& report_;
  ParameterValues given_;
  std::string locale_;
  std::filesystem::path folder_;
  RunControl control_;
  mutable std::mutex mutex_;
  Status status_;
};

}  // namespace zrw::app
