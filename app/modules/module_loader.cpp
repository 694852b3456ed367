// Loading a report module and resolving its entry points.
#include "app/modules/module_loader.h"

#include <dlfcn.h>
#include <fmt/format.h>

#include "app/i18n/messages.h"
#include "host/exception.h"

namespace zrw::app {
namespace {

void* Symbol(void* handle, const char* name, const std::filesystem::path& path) {
  dlerror();
  void* address = dlsym(handle, name);
  if (address == nullptr) {
    throw Exception(Say("The module '{}' does not export '{}'.", path.string(), name));
  }
  return address;
}

}  // namespace

ReportModule::ReportModule(const std::filesystem::path& path) : path_(path) {
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = dlerror();
    throw Exception(Say("Cannot load the module '{}': {}.", path.string(),
                                reason != nullptr ? reason : "unknown error"));
  }
  try {
    imprimir_ = reinterpret_cast<ImprimirProc>(Symbol(handle_, "Imprimir", path_));
    classDll_ = reinterpret_cast<ClassDllProc>(Symbol(handle_, "ClassDll", path_));
  } catch (...) {
    dlclose(handle_);
    throw;
  }
}

ReportModule::~ReportModule() { dlclose(handle_); }

std::filesystem::path ExecutableFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::filesystem::current_path();
  return self.parent_path();
}

std::filesystem::path ModuleLocation(const std::string& module, const std::filesystem::path& folder) {
  const bool bareName = module.find('/') == std::string::npos && !module.ends_with(".so");
  if (bareName) return ExecutableFolder() / ("lib" + module + ".so");
  // dlopen looks a name without '/' up on the library path, never in the current folder.
  return std::filesystem::absolute(folder / module);
}

}  // namespace zrw::app
