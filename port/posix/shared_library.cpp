// Libraries loaded at run time on POSIX systems: dlopen, each with its own symbols (RTLD_LOCAL). A
// failure without a reason from the system carries an empty one.
#include "port/shared_library.h"

#include <dlfcn.h>

#include "port/failure.h"

namespace zrw::port {

SharedLibrary::SharedLibrary(const std::filesystem::path& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (handle_ == nullptr) {
    const char* reason = dlerror();
    throw Failure(reason != nullptr ? reason : "");
  }
}

SharedLibrary::~SharedLibrary() { dlclose(handle_); }

void* SharedLibrary::Symbol(const char* name) const noexcept {
  dlerror();
  return dlsym(handle_, name);
}

}  // namespace zrw::port
