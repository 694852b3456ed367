// Loading a report module and resolving its entry points.
#include "app/modules/module_loader.h"

#include <dlfcn.h>
#include <fmt/format.h>

#include <algorithm>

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
  // Loading runs the library's constructors: a file that is no report module is refused before.
  std::error_code error;
  if (!std::filesystem::is_regular_file(std::filesystem::status(path, error))) {
    throw Exception(Say("Cannot load the module '{}': {}.", path.string(),
                        error ? error.message() : std::string(Tr("it is not a file"))));
  }
  const std::vector<std::string> exports = ExportedSymbols(path);
  for (const char* entry : {"Imprimir", "ClassDll"}) {
    if (!std::binary_search(exports.begin(), exports.end(), entry)) {
      throw Exception(Say("The module '{}' does not export '{}'.", path.string(), entry));
    }
  }
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = dlerror();
    throw Exception(Say("Cannot load the module '{}': {}.", path.string(),
                                reason != nullptr ? reason : Tr("unknown error")));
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

std::filesystem::path ExecutableFolder(const std::filesystem::path& self) {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink(self, error);
  return error ? std::filesystem::path() : executable.parent_path();
}

std::filesystem::path ModuleLocation(const std::string& module, const std::filesystem::path& folder,
                                     const std::filesystem::path& zrwFolder) {
  const bool bareName = module.find('/') == std::string::npos && !module.ends_with(".so");
  if (bareName) {
    const std::filesystem::path home = zrwFolder.empty() ? folder : zrwFolder;
    if (home.empty()) {
      throw Exception(Say("zrw cannot find its own folder, where the module '{}' would be: give the module's path.",
                          module));
    }
    return home / ("lib" + module + ".so");
  }
  // dlopen looks a name without '/' up on the library path, never in the current folder.
  return std::filesystem::absolute(folder / module);
}

std::filesystem::path DefinitionModuleLocation(const std::string& module, const std::filesystem::path& definitionFile) {
  return ModuleLocation(module, std::filesystem::absolute(definitionFile).parent_path());
}

}  // namespace zrw::app
