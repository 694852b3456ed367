// The state of one served run.
#include "app/serve/served_run.h"

#include "app/i18n/messages.h"

namespace zrw::app {

// Holds the state of one run behind a mutex, so that the run thread can change it while requests
// read it. Start moves a queued run to running, and Finish or Fail then ends it. Stop ends a
// queued run on the spot, but for a running one it only leaves a request in the control, which
// Fail later reads to choose between stopped and failed. Readers get copies through Snapshot.
std::string_view RunStateName(RunState state) {
  switch (state) {
    case RunState::Queued: return "queued";
    case RunState::Running: return "running";
    case RunState::Done: return "done";
    case RunState::Failed: return "failed";
    case RunState::Stopped: return "stopped";
  }
  return "failed";
}

ServedRun::ServedRun(std::string id, const ServedReport& report, ParameterValues given, std::string locale,
                     std::filesystem::path folder)
    : id_(std::move(id)), report_(report), given_(std::move(given)), locale_(std::move(locale)),
      folder_(std::move(folder)) {
  status_.asked = std::chrono::system_clock::now();
}

ServedRun::Status ServedRun::Snapshot() const {
  const std::lock_guard lock(mutex_);
  Status status = status_;
  // Progress is kept by the control, so it is filled in on the copy; the one in status_ is never
  // updated.
  status.progress = control_.Reached();
  return status;
}

bool ServedRun::Start() {
  const std::lock_guard lock(mutex_);
  // Stop tests the state under the same lock, so a queued run is either stopped or started, never
  // both.
  if (status_.state != RunState::Queued) return false;
  status_.state = RunState::Running;
  status_.started = std::chrono::steady_clock::now();
  return true;
}

void ServedRun::Finish(RunOutcome outcome) {
  const std::lock_guard lock(mutex_);
  status_.state = RunState::Done;
  status_.outcome = std::move(outcome);
  if (status_.started) status_.took = std::chrono::steady_clock::now() - *status_.started;
}

void ServedRun::Fail(std::string error, std::string reconciliation) {
  const std::lock_guard lock(mutex_);
  // Once a stop was asked, an error of any cause counts as stopped; Finish does not look at the
  // request, so a run that still completes is done.
  status_.state = control_.StopRequested() ? RunState::Stopped : RunState::Failed;
  status_.error = std::move(error);
  status_.outcome.reconciliation = std::move(reconciliation);
  if (status_.started) status_.took = std::chrono::steady_clock::now() - *status_.started;
}

bool ServedRun::Stop() {
  const std::lock_guard lock(mutex_);
  if (status_.state == RunState::Queued) {
    control_.RequestStop();
    status_.state = RunState::Stopped;
    status_.error = Tr("The run was stopped before it started.");
    return true;
  }
  if (status_.state != RunState::Running) return false;
  control_.RequestStop();
  return true;
}

bool ServedRun::Ended() const {
  const std::lock_guard lock(mutex_);
  return status_.state != RunState::Queued && status_.state != RunState::Running;
}

}  // namespace zrw::app
