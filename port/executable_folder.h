// The folder of the running executable, where what ships beside it is (executable_folder.cpp in posix/
// and windows/).
#pragma once

#include <filesystem>

namespace zrw::port {

// Empty when the system does not tell it.
std::filesystem::path ExecutableFolder();

// The folder of the file that `link` points to; empty when `link` is no link. Linux names the
// running executable by such a link (/proc/self/exe).
std::filesystem::path FolderLinkedBy(const std::filesystem::path& link);

}  // namespace zrw::port
