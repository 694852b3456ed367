// Temporary-then-rename output files.
#include "app/output_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "host/exception.h"

namespace zrw::app {

namespace {

// True for devices and pipes such as /dev/null, also through a symbolic link. A path that is
// missing or cannot be examined gives false.
bool IsSpecialFile(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
         !std::filesystem::is_directory(status);
}

}  // namespace

OutputFile::OutputFile(std::filesystem::path destination) : destination_(std::move(destination)) {
  if (IsSpecialFile(destination_)) {
    // A rename would replace the device or pipe itself, so it is written directly, with nothing to
    // rename or remove later.
    temporary_ = destination_;
    inPlace_ = true;
    return;
  }
  // In the destination's own folder, as a rename works only within one file system. mkstemp fills
  // in the X's in place.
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
}

OutputFile::~OutputFile() {
  if (!committed_ && !inPlace_) {
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
  }
}

void OutputFile::Commit() {
  if (inPlace_) return;
  std::error_code error;
  // If this fails, `committed_` stays false and the destructor removes the temporary file.
  std::filesystem::rename(temporary_, destination_, error);
  if (error) {
    throw Exception(
        fmt::format("Cannot write the output file '{}': {}.", destination_.string(), error.message()));
  }
  committed_ = true;
}

}  // namespace zrw::app
