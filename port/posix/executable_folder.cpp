// The running executable's folder on Linux, through the link /proc/self/exe.
#include "port/executable_folder.h"

namespace zrw::port {

std::filesystem::path ExecutableFolder() { return FolderLinkedBy("/proc/self/exe"); }

}  // namespace zrw::port
