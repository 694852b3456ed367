// A library loaded at run time, as a host loads a module (shared_library.cpp in posix/ and windows/).
#pragma once

#include <filesystem>

namespace zrw::port {

class SharedLibrary {
 public:
  // Loads the library at `path` with every symbol resolved now; raises Failure with the system's
  // reason (empty where the system gives none) when it cannot.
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
