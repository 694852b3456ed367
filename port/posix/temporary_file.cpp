// New temporary files on POSIX systems: mkstemps, which creates the file under a name no other has.
#include "port/temporary_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "port/failure.h"

namespace zrw::port {

std::filesystem::path NewTemporaryFile(std::string_view stem, std::string_view extension) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  std::string path = (folder / (std::string(stem) + "XXXXXX" + std::string(extension))).string();
  const int descriptor = mkstemps(path.data(), static_cast<int>(extension.size()));
  if (descriptor < 0) throw Failure(std::strerror(errno));
  close(descriptor);
  return path;
}

}  // namespace zrw::port
