// The checks a later write would fail, done up front with access(2).
#include "app/output/writable_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/i18n/messages.h"

namespace zrw::app {

// The first check that fails gives the answer. A file that exists is judged by its own permission
// alone; its folder is looked at only when there is no file yet.
std::optional<std::string> WhyNotWritable(const std::filesystem::path& file) {
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  // A missing file also sets the error, but it may still be created, so it goes on to the folder
  // checks.
  if (error && error != std::errc::no_such_file_or_directory) return Say("it cannot be made ({})", error.message());
  if (std::filesystem::is_directory(status)) return Tr("it is a folder");
  if (std::filesystem::exists(status)) {
    if (access(file.c_str(), W_OK) != 0) return Say("it cannot be written ({})", std::strerror(errno));
    return std::nullopt;
  }
  // A bare name such as "out.xlsx" has no parent path, so the current folder stands in.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  const auto folderStatus = std::filesystem::status(folder, error);
  if (!std::filesystem::exists(folderStatus)) return Say("the folder '{}' does not exist", folder.string());
  if (!std::filesystem::is_directory(folderStatus)) return Say("'{}' is not a folder", folder.string());
  // Creating an entry in a folder takes search permission as well as write permission.
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    return Say("the folder '{}' cannot be written ({})", folder.string(), std::strerror(errno));
  }
  return std::nullopt;
}

namespace {

std::filesystem::path NormalPath(const std::filesystem::path& path) {
  std::error_code error;
  // Links in the part that exists are resolved, so two routes to one folder compare equal.
  std::filesystem::path normal = std::filesystem::weakly_canonical(path, error);
  return error ? std::filesystem::absolute(path, error).lexically_normal() : normal;
}

}  // namespace

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  struct stat first {};
  struct stat second {};
  const bool firstExists = stat(a.c_str(), &first) == 0;
  const bool secondExists = stat(b.c_str(), &second) == 0;
  // Inode numbers are unique only within a device; hard links to one file count as the same.
  if (firstExists && secondExists) return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  if (firstExists || secondExists) return false;
  return NormalPath(a) == NormalPath(b);
}

}  // namespace zrw::app
