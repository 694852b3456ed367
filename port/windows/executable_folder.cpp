// The running executable's folder on Windows: the file name of the process's main module.
#include "port/executable_folder.h"

#include <windows.h>

#include <string>

namespace zrw::port {

std::filesystem::path ExecutableFolder() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    // A name that filled the buffer may have been cut short.
    if (length < name.size()) return std::filesystem::path(name.substr(0, length)).parent_path();
    name.resize(name.size() * 2);
  }
}

}  // namespace zrw::port
