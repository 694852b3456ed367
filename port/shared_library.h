// A library loaded at run time, as a host loads a module (shared_library.cpp in posix/ and windows/).
#pragma once

#include <filesystem>
#include <string>

namespace zrw::port {

// Loading the library ended the process that tried it. Where the system can start a process that
// only loads it (posix/), SharedLibrary does so first, so that a file the system's loader trips on,
// or a constructor that faults, ends that process and never the caller.
struct LoadCrash {
  int signal = 0;          // the signal that ended it; 0 when it exited
  std::string signalName;  // the system's name of that signal
  int exitStatus = 0;      // else its exit status
  std::string said;        // the first line it wrote (the loader's assertion), cut short; may be empty
};

class SharedLibrary {
 public:
  // Loads the library at `path` with every symbol resolved now; raises Failure with the system's
  // reason (empty where the system gives none) when it cannot, and LoadCrash when loading it ended a
  // process that tried it first (then it is not loaded here).
  explicit SharedLibrary(const std::filesystem::path& path);
  // Unloads it: what Symbol returned is no longer valid.
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // The address the library exports under `name`; nullptr when it exports no such name.
  void* Symbol(const char* name) const noexcept;

 private:
  void* handle_;
};

}  // namespace zrw::port
