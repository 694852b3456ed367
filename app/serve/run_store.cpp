// The run threads, the queue and what is kept.
#include "app/serve/run_store.h"

#include <algorithm>
#include <exception>

#include "app/serve/random_token.h"

namespace zrw::app {
namespace {

// Queues runs, hands them to worker threads and deletes old results. Submit puts a run in both
// queue_ and runs_; a thread in Work takes it from the queue, runs it without the lock, then
// measures its folder and applies the limits. mutex_ guards both lists, bytes_ and shuttingDown_,
// and bytes_ must match runs_ index for index. Shutdown may be called twice, as it joins only
// threads that are still joinable.
std::uintmax_t FolderBytes(const std::filesystem::path& folder) {
  std::uintmax_t bytes = 0;
  std::error_code error;
  for (auto entry = std::filesystem::recursive_directory_iterator(folder, error);
       !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
    if (entry->is_regular_file(error)) bytes += entry->file_size(error);
  }
  return bytes;
}

}  // namespace

RunStore::RunStore(std::filesystem::path folder, RunLimits limits, Runner runner)
    : folder_(std::move(folder)), limits_(limits), runner_(std::move(runner)) {
  // threads_ is the last member, so everything Work uses is built before the first thread starts.
  for (int i = 0; i < std::max(1, limits_.jobs); ++i) threads_.emplace_back([this] { Work(); });
}

RunStore::~RunStore() { Shutdown(); }

std::shared_ptr<ServedRun> RunStore::Submit(const ServedReport& report, ParameterValues given, std::string locale) {
  const std::lock_guard lock(mutex_);
  if (shuttingDown_ || queue_.size() >= limits_.queued) return nullptr;
  std::string id = RandomToken();
  std::filesystem::path folder = folder_ / id;
  auto run = std::make_shared<ServedRun>(std::move(id), report, std::move(given), std::move(locale), std::move(folder));
  queue_.push_back(run);
  runs_.push_back(run);
  // Holds the run's place in bytes_; Work fills in the size after the run.
  bytes_.push_back(0);
  wake_.notify_one();
  return run;
}

std::shared_ptr<ServedRun> RunStore::Find(std::string_view id) const {
  const std::lock_guard lock(mutex_);
  const auto found = std::find_if(runs_.begin(), runs_.end(), [&](const auto& run) { return run->Id() == id; });
  return found != runs_.end() ? *found : nullptr;
}

bool RunStore::Stop(ServedRun& run) {
  const std::lock_guard lock(mutex_);
  if (!run.Stop()) return false;
  std::erase_if(queue_, [&](const auto& queued) { return queued.get() == &run; });
  return true;
}

std::vector<std::shared_ptr<ServedRun>> RunStore::Recent() const {
  const std::lock_guard lock(mutex_);
  return {runs_.rbegin(), runs_.rend()};
}

void RunStore::Shutdown() {
  {
    const std::lock_guard lock(mutex_);
    shuttingDown_ = true;
    for (const auto& run : runs_) run->Stop();
    queue_.clear();
  }
  // The lock is released by now: joining under it would deadlock, because Work needs mutex_ to see
  // shuttingDown_ and return.
  wake_.notify_all();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

void RunStore::Work() {
  for (;;) {
    std::shared_ptr<ServedRun> run;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return shuttingDown_ || !queue_.empty(); });
      if (shuttingDown_) return;
      run = queue_.front();
      queue_.pop_front();
    }
    // No lock is held here, so a Stop can come between the pop and Start, whose answer decides
    // whether runner_ is called.
    if (run->Start()) {
      try {
        runner_(*run);
      } catch (const std::exception& error) {
        run->Fail(error.what());
      }
    }
    const std::lock_guard lock(mutex_);
    const auto at = std::find(runs_.begin(), runs_.end(), run);
    // Once the run has ended, another thread may already have removed it under the limits, so it
    // is looked up again and may be gone.
    if (at != runs_.end()) bytes_[static_cast<std::size_t>(at - runs_.begin())] = FolderBytes(run->Folder());
    KeepWithinLimits();
  }
}

void RunStore::KeepWithinLimits() {
  const auto over = [&] {
    std::size_t ended = 0;
    std::uintmax_t bytes = 0;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
      if (!runs_[i]->Ended()) continue;
      ++ended;
      bytes += bytes_[i];
    }
    return ended > limits_.keptRuns || bytes > limits_.keptBytes;
  };
  while (over()) {
    // This finds a run each time: over() is true only if at least one ended run was counted. With
    // keptRuns 50, a 51st ended run removes the ended one asked for first, even if it was the last
    // to end.
    const auto oldest = std::find_if(runs_.begin(), runs_.end(), [](const auto& run) { return run->Ended(); });
    std::error_code ignored;
    std::filesystem::remove_all((*oldest)->Folder(), ignored);
    // Goes before the erase in runs_, which invalidates the iterator the index is computed from.
    bytes_.erase(bytes_.begin() + (oldest - runs_.begin()));
    runs_.erase(oldest);
  }
}

}  // namespace zrw::app
