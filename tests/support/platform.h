// What the tests need of the operating system, in one form on Linux and on Windows (platform_posix.cpp,
// platform_windows.cpp): a new temporary file, and a library loaded at run time as a host loads a module.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace zrw::testing {

// Creates a new empty file in the system's temporary folder, named `stem`, a unique part and
// `extension` ("zrw-test-" and ".sqlite", say), and returns its path (UTF-8). Raises std::runtime_error
// when no file can be created there.
std::string NewTemporaryFile(std::string_view stem, std::string_view extension);

// A library loaded at run time, unloaded with the object.
class LoadedLibrary {
 public:
  // Loads the library at `path` with every symbol resolved now; raises std::runtime_error with the
  // system's reason when it cannot.
  explicit LoadedLibrary(const std::string& path);
  ~LoadedLibrary();
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  // The address the library exports under `name`; nullptr when it exports no such name.
  void* Symbol(const char* name) const;

 private:
  void* handle_;
};

}  // namespace zrw::testing
