// The tests' operating-system seam on POSIX systems.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "tests/support/platform.h"

namespace zrw::testing {

// Maps the two services onto mkstemps and the dlopen family. The file already exists, empty, when
// its path is returned, so no other process can take the name first.
std::string NewTemporaryFile(std::string_view stem, std::string_view extension) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  std::string path = (folder / (std::string(stem) + "XXXXXX" + std::string(extension))).string();
  // Only the six X's are replaced; the length passed keeps the extension, 7 for ".sqlite".
  const int fd = mkstemps(path.data(), static_cast<int>(extension.size()));
  if (fd < 0) throw std::runtime_error("No temporary file could be created in '" + folder.string() + "'.");
  close(fd);
  return path;
}

// RTLD_LOCAL keeps the library's symbols from resolving references in libraries loaded later.
LoadedLibrary::LoadedLibrary(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (handle_ == nullptr) throw std::runtime_error("Library '" + path + "' did not load: " + dlerror() + ".");
}

LoadedLibrary::~LoadedLibrary() { dlclose(handle_); }

void* LoadedLibrary::Symbol(const char* name) const { return dlsym(handle_, name); }

}  // namespace zrw::testing
