// A report module loaded as a shared library: the library stays loaded as long as the object lives, and its
// two entry points, `Imprimir` and `ClassDll`, are resolved by name when it is loaded.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/zrw_base_dll.h"
#include "port/executable_folder.h"
#include "port/shared_library.h"

namespace zrw::app {

class ReportModule {
 public:
  // Loads the module at `path` and resolves both exports; raises Exception naming the module when it
  // cannot be loaded or its file lacks one of them (then none of its code has run).
  explicit ReportModule(const std::filesystem::path& path);
  ~ReportModule();
  ReportModule(const ReportModule&) = delete;
  ReportModule& operator=(const ReportModule&) = delete;

  const std::filesystem::path& Path() const noexcept { return path_; }
  // Prints the report through the module; what the module raises reaches the caller.
  void Imprimir(void* report) const { imprimir_(report); }
  TzrwBaseDllClassRef ClassDll() const { return classDll_(); }

 private:
  std::filesystem::path path_;
  std::unique_ptr<port::SharedLibrary> library_;
  ImprimirProc imprimir_ = nullptr;
  ClassDllProc classDll_ = nullptr;
};

// Where `module` is: a bare name (no '/', not ending in ".so") names lib<name>.so in `zrwFolder`, or
// in the installed modules' folder from there when only that one has it (beside the definition,
// `folder`, where zrw's folder is not known; never the working folder);
// anything else is a path, relative to `folder` unless absolute. An empty `folder` allows only zrw's
// own.
std::filesystem::path ModuleLocation(const std::string& module, const std::filesystem::path& folder,
                                     const std::filesystem::path& zrwFolder = port::ExecutableFolder());

// Where the module that the definition at `definitionFile` names is: ModuleLocation with the
// definition's folder, made absolute so that a definition named without one still has it.
std::filesystem::path DefinitionModuleLocation(const std::string& module, const std::filesystem::path& definitionFile);

// The names of the functions and objects that the module at `path` exports (port::ExportedNames),
// sorted; raises Exception naming the module when they cannot be read.
std::vector<std::string> ExportedSymbols(const std::filesystem::path& path);

}  // namespace zrw::app
