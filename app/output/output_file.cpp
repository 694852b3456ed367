// Unnamed-then-linked output files, and the handlers of the signals that end the process early.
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
#include <random>
#include <streambuf>
#include <string>
#include <system_error>

#include "app/i18n/messages.h"
#include "app/output/writable_path.h"
#include "host/exception.h"

namespace zrw::app {

namespace {

// Hidden temporary names not yet renamed into place, for the handler of an interrupting signal to
// remove: it may call only async-signal-safe functions, so the paths sit in fixed slots it can read
// without locking.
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
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) InstallUnlessIgnored(signal, RemoveAndRaise);
  }

  static void InstallUnlessIgnored(int signal, void (*handler)(int)) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
    struct sigaction wanted {};
    wanted.sa_handler = handler;
    sigemptyset(&wanted.sa_mask);
    sigaction(signal, &wanted, nullptr);
  }

  static void RemoveAndRaise(int signal) {
    Instance().UnlinkAll();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }

  friend void zrw::app::PrepareForAbnormalEnds();

  std::array<std::array<char, kPathLimit>, kSlots> paths_{};
  std::array<std::atomic<bool>, kSlots> used_{};
  std::array<std::atomic<bool>, kSlots> ready_{};
};

// Said by the abort handler with write(2), the only way out it has; it cannot be translated then, so
// it is translated once when the handler is installed.
std::string abortSentence;

void SayAbortAndEnd(int signal) {
  PendingFiles::Instance().UnlinkAll();
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, abortSentence.data(), abortSentence.size());
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

bool IsSpecialFile(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
         !std::filesystem::is_directory(status);
}

// The file a path names once its links are followed; a path that names nothing yet stays as it is.
std::filesystem::path FollowLinks(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path target = std::filesystem::canonical(path, error);
  return error ? path : target;
}

// ".zrw-" and six random letters: short, so the destination's name may use the whole name limit.
std::string HiddenName() {
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string name = ".zrw-";
  for (int i = 0; i < 6; ++i) name += kLetters[pick(generator)];
  return name;
}

bool LacksUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// Gives the unnamed file behind `descriptor` the name `path`: directly where the process may, else
// through its /proc entry.
bool LinkUnnamed(int descriptor, const std::filesystem::path& path) {
  if (linkat(descriptor, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno == EEXIST) return false;
  const std::string self = fmt::format("/proc/self/fd/{}", descriptor);
  return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

// Writes through to the descriptor, keeping the first failure's errno for Commit to report.
class OutputFile::Buffer : public std::streambuf {
 public:
  explicit Buffer(int descriptor) : descriptor_(descriptor) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

  int Error() const noexcept { return error_; }

 protected:
  int_type overflow(int_type character) override {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(character, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(character);
      pbump(1);
    }
    return traits_type::not_eof(character);
  }

  int sync() override { return Drain() ? 0 : -1; }

 private:
  bool Drain() {
    const char* next = pbase();
    while (error_ == 0 && next < pptr()) {
      const ssize_t written = write(descriptor_, next, static_cast<std::size_t>(pptr() - next));
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) error_ = errno;
      if (written > 0) next += written;
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
  }

  int descriptor_;
  int error_ = 0;
  std::array<char, 1 << 16> buffer_{};
};

std::string OutputFile::OutputRole() { return Tr("output file"); }

OutputFile::OutputFile(std::filesystem::path destination, Naming naming, std::string role)
    : destination_(std::move(destination)), role_(std::move(role)), target_(FollowLinks(destination_)) {
  const auto fail = [this](const std::string& reason) {
    throw Exception(Say("Cannot write the {} '{}': {}.", role_, destination_.string(), reason));
  };
  if (const auto reason = WhyNotWritable(target_)) fail(*reason);
  if (IsSpecialFile(target_)) {
    inPlace_ = true;
    descriptor_ = open(target_.c_str(), O_WRONLY | O_CLOEXEC);
  } else {
    const std::filesystem::path folder = target_.has_parent_path() ? target_.parent_path() : ".";
    if (naming == Naming::Unnamed) descriptor_ = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (naming == Naming::Hidden || (descriptor_ < 0 && LacksUnnamedFiles(errno))) OpenHidden(folder);
  }
  if (descriptor_ < 0) fail(std::strerror(errno));
  struct stat existing {};
  if (!inPlace_ && stat(target_.c_str(), &existing) == 0) {
    fchmod(descriptor_, existing.st_mode & 07777);
    // Only a privileged user may give the file away; the mode is kept either way.
    [[maybe_unused]] const int owned = fchown(descriptor_, existing.st_uid, existing.st_gid);
  }
  buffer_ = std::make_unique<Buffer>(descriptor_);
  stream_ = std::make_unique<std::ostream>(buffer_.get());
}

void OutputFile::OpenHidden(const std::filesystem::path& folder) {
  std::string pattern = (folder / HiddenName()).string();
  pattern.replace(pattern.size() - 6, 6, "XXXXXX");
  descriptor_ = mkostemp(pattern.data(), O_CLOEXEC);
  if (descriptor_ < 0) return;
  named_ = pattern;
  pendingSlot_ = PendingFiles::Instance().Add(pattern);
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(descriptor_, 0666 & ~mask);
}

OutputFile::~OutputFile() {
  if (descriptor_ >= 0) close(descriptor_);
  if (!committed_ && !named_.empty()) unlink(named_.c_str());
  PendingFiles::Instance().Remove(pendingSlot_);
}

void OutputFile::Commit() {
  const auto fail = [this](int error) {
    throw Exception(Say("Cannot write the {} '{}': {}.", role_, destination_.string(), std::strerror(error)));
  };
  stream_->flush();
  if (buffer_->Error() != 0) fail(buffer_->Error());
  if (!*stream_) fail(EIO);
  if (inPlace_) {
    committed_ = true;
    return;
  }
  if (fdatasync(descriptor_) != 0 && errno != EINVAL) fail(errno);
  if (named_.empty()) {
    const std::filesystem::path folder = target_.has_parent_path() ? target_.parent_path() : ".";
    for (int attempt = 0; named_.empty(); ++attempt) {
      const std::filesystem::path candidate = folder / HiddenName();
      if (LinkUnnamed(descriptor_, candidate)) {
        named_ = candidate;
        pendingSlot_ = PendingFiles::Instance().Add(candidate.string());
      } else if (errno != EEXIST || attempt > 100) {
        fail(errno);
      }
    }
  }
  if (std::rename(named_.c_str(), target_.c_str()) != 0) fail(errno);
  committed_ = true;
  PendingFiles::Instance().Remove(pendingSlot_);
  pendingSlot_ = -1;
}

void PrepareForAbnormalEnds() {
  PendingFiles::Instance();
  abortSentence = std::string("zrw: ") + Tr("a library stopped the run (most often for want of memory): no report was written.") + "\n";
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  // GLib ends a fatal error (an allocation it could not make) with a breakpoint trap, others with abort.
  for (const int signal : {SIGABRT, SIGTRAP}) PendingFiles::InstallUnlessIgnored(signal, SayAbortAndEnd);
}

}  // namespace zrw::app
