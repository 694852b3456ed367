// A bound on the temporary files of one SQLite connection.
//
// SQLite writes the sorts, temporary tables and recursive queues that outgrow its cache to temporary
// files. Keeping them on disk keeps memory small and lets several connections sort at once without
// contending for one memory budget, but a runaway query could then fill the disk: this file system
// forwards everything to SQLite's default one and refuses, with SQLITE_FULL, a write that would take
// the connection's temporary files past the bound.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <string>

namespace zrw::runtime {

class TemporarySpaceVfs {
 public:
  // Registers a file system of its own under Name(), over SQLite's default one.
  explicit TemporarySpaceVfs(long long limitBytes);
  ~TemporarySpaceVfs();
  TemporarySpaceVfs(const TemporarySpaceVfs&) = delete;
  TemporarySpaceVfs& operator=(const TemporarySpaceVfs&) = delete;

  // The name to open a connection with (sqlite3_open_v2's last argument).
  const char* Name() const { return name_.c_str(); }
  // True when a write has been refused because the bound was reached, since the last ForgetExhausted.
  bool Exhausted() const { return exhausted_.load(std::memory_order_relaxed); }
  void ForgetExhausted() { exhausted_.store(false, std::memory_order_relaxed); }

  // Takes `bytes` more of the bound, or answers false (and marks it exhausted) when they do not fit.
  bool Charge(long long bytes);
  void Credit(long long bytes);

  sqlite3_vfs* Base() const { return base_; }

 private:
  sqlite3_vfs vfs_{};
  sqlite3_vfs* base_;
  std::string name_;
  long long limit_;
  // Sorter threads (PRAGMA threads) may write a connection's temporary files at the same time.
  std::atomic<long long> used_{0};
  std::atomic<bool> exhausted_{false};
};

}  // namespace zrw::runtime
