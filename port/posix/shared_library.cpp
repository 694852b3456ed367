// Libraries loaded at run time on POSIX systems: dlopen, each with its own symbols (RTLD_LOCAL), first
// in a child process that does nothing else, so that a library whose loading ends the process ends
// that child. A failure without a reason from the system carries an empty one.
#include "port/shared_library.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "port/failure.h"

namespace zrw::port {
namespace {

// The child's exit status when dlopen refuses the file: the load here then gives the reason.
constexpr int kRefused = 0x5a;
constexpr std::size_t kSaidBytes = 400;

// What the child wrote, up to kSaidBytes of its first line; the rest is read and dropped, so that the
// child never waits on a full pipe.
std::string ReadSaid(int from) {
  std::string said;
  std::array<char, 512> buffer;
  while (true) {
    const ssize_t got = read(from, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    if (said.size() < kSaidBytes) said.append(buffer.data(), std::min<std::size_t>(static_cast<std::size_t>(got), kSaidBytes - said.size()));
  }
  said.erase(std::min(said.find('\n'), said.size()));
  return said;
}

// Loads `path` in a child process; raises LoadCrash when that ends it. When no child can be started
// or waited for, the library is simply loaded here as it would be without one.
void LoadApart(const std::filesystem::path& path) {
  int said[2];
  if (pipe2(said, O_CLOEXEC) != 0) return;
  const char* const file = path.c_str();
  const pid_t child = fork();
  if (child == 0) {
    // The caller's handlers (files to remove at an abnormal end) are not the child's to run.
    for (const int signal : {SIGABRT, SIGTRAP, SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGINT, SIGTERM, SIGHUP}) {
      std::signal(signal, SIG_DFL);
    }
    dup2(said[1], STDOUT_FILENO);
    dup2(said[1], STDERR_FILENO);
    _exit(dlopen(file, RTLD_NOW | RTLD_LOCAL) != nullptr ? 0 : kRefused);
  }
  close(said[1]);
  if (child < 0) {
    close(said[0]);
    return;
  }
  LoadCrash crash;
  crash.said = ReadSaid(said[0]);
  close(said[0]);
  int status = 0;
  pid_t waited = 0;
  do {
    waited = waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited != child) return;
  if (WIFSIGNALED(status)) {
    crash.signal = WTERMSIG(status);
    const char* name = strsignal(crash.signal);
    crash.signalName = name != nullptr ? name : "";
    throw crash;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != kRefused) {
    crash.exitStatus = WEXITSTATUS(status);
    throw crash;
  }
}

void* Load(const std::filesystem::path& path) {
  LoadApart(path);
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    throw Failure(reason != nullptr ? reason : "");
  }
  return handle;
}

}  // namespace

SharedLibrary::SharedLibrary(const std::filesystem::path& path) : handle_(Load(path)) {}

SharedLibrary::~SharedLibrary() { dlclose(handle_); }

void* SharedLibrary::Symbol(const char* name) const noexcept {
  dlerror();
  return dlsym(handle_, name);
}

}  // namespace zrw::port
