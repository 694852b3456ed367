// Libraries loaded at run time on Windows: LoadLibraryW, with the path in UTF-16.
#include "port/shared_library.h"

#include <windows.h>

#include "port/failure.h"
#include "port/windows/last_error.h"

namespace zrw::port {

SharedLibrary::SharedLibrary(const std::filesystem::path& path) : handle_(LoadLibraryW(path.c_str())) {
  if (handle_ == nullptr) throw Failure(LastErrorText());
}

SharedLibrary::~SharedLibrary() { FreeLibrary(static_cast<HMODULE>(handle_)); }

void* SharedLibrary::Symbol(const char* name) const noexcept {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace zrw::port
