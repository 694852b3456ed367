// What every system shares of finding the executable's folder.
#include "port/executable_folder.h"

namespace zrw::port {

std::filesystem::path FolderLinkedBy(const std::filesystem::path& link) {
  std::error_code error;
  const std::filesystem::path target = std::filesystem::read_symlink(link, error);
  return error ? std::filesystem::path() : target.parent_path();
}

}  // namespace zrw::port
