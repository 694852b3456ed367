// Temporary-then-rename output files.
#include "app/output/output_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>

#include "host/exception.h"

namespace zrw::app {

namespace {

bool IsSpecialFile(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
         !std::filesystem::is_directory(status);
}

// Temporary files not yet committed, for the handler of an interrupting signal to remove: it may call
// only async-signal-safe functions, so the paths sit in fixed slots it can read without locking.
class PendingFiles {
 public:
  static PendingFiles& Instance() {
    static PendingFiles files;
    return files;
  }

  // The slot holding `path`, or -1 when every slot is taken (the file is then only removed on a normal
  // way out).
  int Add(const std::string& path) {
    if (path.size() >= kPathLimit) return -1;
    for (int slot = 0; slot < kSlots; ++slot) {
      bool expected = false;
      if (!used_[slot].compare_exchange_strong(expected, true)) continue;
      std::memcpy(paths_[slot].data(), path.c_str(), path.size() + 1);
      ready_[slot].store(true);
      return slot;
    }
    return -1;
  }

  void Remove(int slot) {
    if (slot < 0) return;
    ready_[slot].store(false);
    used_[slot].store(false);
  }

  void UnlinkAll() {
    for (int slot = 0; slot < kSlots; ++slot) {
      if (ready_[slot].load()) unlink(paths_[slot].data());
    }
  }

 private:
  static constexpr int kSlots = 8;
  static constexpr std::size_t kPathLimit = 4096;

  PendingFiles() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, RemoveAndRaise);
  }

  static void RemoveAndRaise(int signal) {
    Instance().UnlinkAll();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }

  std::array<std::array<char, kPathLimit>, kSlots> paths_{};
  std::array<std::atomic<bool>, kSlots> used_{};
  std::array<std::atomic<bool>, kSlots> ready_{};
};

}  // namespace

OutputFile::OutputFile(std::filesystem::path destination) : destination_(std::move(destination)) {
  if (IsSpecialFile(destination_)) {
    temporary_ = destination_;
    inPlace_ = true;
    return;
  }
  std::string pattern = destination_.string() + ".tmp-XXXXXX";
  const int descriptor = mkstemp(pattern.data());
  if (descriptor < 0) {
    throw Exception(
        fmt::format("Cannot write the output file '{}': {}.", destination_.string(), std::strerror(errno)));
  }
  // mkstemp makes the file private; a report gets the usual permissions.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);
  close(descriptor);
  temporary_ = pattern;
  pendingSlot_ = PendingFiles::Instance().Add(pattern);
}

OutputFile::~OutputFile() {
  PendingFiles::Instance().Remove(pendingSlot_);
  if (!committed_ && !inPlace_) {
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
  }
}

void OutputFile::Commit() {
  if (inPlace_) return;
  std::error_code error;
  std::filesystem::rename(temporary_, destination_, error);
  if (error) {
    throw Exception(
        fmt::format("Cannot write the output file '{}': {}.", destination_.string(), error.message()));
  }
  committed_ = true;
  PendingFiles::Instance().Remove(pendingSlot_);
  pendingSlot_ = -1;
}

}  // namespace zrw::app
