// Loading a report module and resolving its entry points.
#include "app/modules/module_loader.h"

#include <fmt/format.h>

#include <algorithm>
#include <initializer_list>

#include "app/definition/closest_name.h"
#include "app/i18n/messages.h"
#include "host/exception.h"
#include "port/exported_names.h"
#include "port/failure.h"

namespace zrw::app {
namespace {

// Takes a null address as a missing export, so the callers can cast the result without a check of
// their own.
void* Symbol(const port::SharedLibrary& library, const char* name, const std::filesystem::path& path) {
  void* address = library.Symbol(name);
  if (address == nullptr) {
    throw Exception(Say("The module '{}' does not export '{}'.", path.string(), name));
  }
  return address;
}

// Turns the kind of failure into a sentence for the user. The switch has no default; a value
// outside the enumerators falls to the last return, which says the same as CannotOpen.
std::string ExportsMessage(port::ExportsFailure::Kind kind, const std::filesystem::path& path) {
  using Kind = port::ExportsFailure::Kind;
  switch (kind) {
    case Kind::TooLarge: return Say("The module '{}' is larger than any report module (1 GiB).", path.string());
    case Kind::CannotOpen: return Say("The module '{}' cannot be opened.", path.string());
    case Kind::CannotRead:
      return Say("The module '{}' cannot be read as a file: give the path of a report module's library.", path.string());
    case Kind::NotSharedLibrary: return Say("The module '{}' is not a 64-bit ELF shared object.", path.string());
    case Kind::BrokenSymbolTable: return Say("The module '{}' has a broken symbol table.", path.string());
    case Kind::Truncated: return Say("The module '{}' is truncated.", path.string());
  }
  return Say("The module '{}' cannot be opened.", path.string());
}

// The modules (lib<name>.so) in `folders`, by name.
std::vector<std::string> ModuleNamesIn(std::initializer_list<std::filesystem::path> folders) {
  // Serves the "did you mean" suggestion alone, so order does not matter and a module present in
  // both folders may appear twice.
  std::vector<std::string> names;
  for (const std::filesystem::path& folder : folders) {
    std::error_code error;
    // With an error code, a folder that is missing or cannot be opened gives an empty iteration
    // instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      const std::string file = entry.path().filename().string();
      // "libvelmaro.so" has 13 characters, so substr(3, 7) gives "velmaro". More than 6 is asked
      // for because "lib.so" would give an empty name.
      if (file.starts_with("lib") && file.ends_with(".so") && file.size() > 6) names.push_back(file.substr(3, file.size() - 6));
    }
  }
  return names;
}

// What ended the process that loaded the module apart: "signal 11 (Segmentation fault)", "status 127
// (Inconsistency detected by ld.so: …)".
std::string CrashText(const port::LoadCrash& crash) {
  // A signal other than 0 wins over the exit status; the status carries the process's own words
  // when it left some.
  if (crash.signal != 0) return Say("signal {} ({})", crash.signal, crash.signalName);
  if (crash.said.empty()) return Say("status {}", crash.exitStatus);
  return Say("status {} ({})", crash.exitStatus, crash.said);
}

}  // namespace

// The checks go from harmless to risky: the kind of file, then its export table read from disk,
// then the load that runs its code. Moving the load up would run constructors of a library that is
// then refused.
ReportModule::ReportModule(const std::filesystem::path& path) : path_(path) {
  // Loading runs the library's constructors: a file that is no report module is refused before.
  std::error_code error;
  // A folder exists without setting `error`, hence the text of its own for that case.
  if (!std::filesystem::is_regular_file(std::filesystem::status(path, error))) {
    throw Exception(Say("Cannot load the module '{}': {}.", path.string(),
                        error ? error.message() : std::string(Tr("it is not a file"))));
  }
  const std::vector<std::string> exports = ExportedSymbols(path);
  for (const char* entry : {"Imprimir", "ClassDll"}) {
    // The binary search relies on ExportedSymbols returning sorted names.
    if (!std::binary_search(exports.begin(), exports.end(), entry)) {
      throw Exception(Say("The module '{}' does not export '{}'.", path.string(), entry));
    }
  }
  // A Failure is a load that was refused with a reason, perhaps an empty one; a LoadCrash is a
  // separate process that died loading the file, and is told by how it ended.
  try {
    library_ = std::make_unique<port::SharedLibrary>(path);
  } catch (const port::Failure& failure) {
    const std::string reason = failure.what();
    throw Exception(Say("Cannot load the module '{}': {}.", path.string(), reason.empty() ? Tr("unknown error") : reason));
  } catch (const port::LoadCrash& crash) {
    throw Exception(Say("Cannot load the module '{}': a process that only loaded it ended with {}, so the file is "
                        "broken or its initialisation fails; zrw did not load it.",
                        path.string(), CrashText(crash)));
  }
  // Both pointers lead into the library that `library_` holds, so they are good just as long as it
  // is. Should either lookup throw, `library_` is released as the constructor unwinds.
  imprimir_ = reinterpret_cast<ImprimirProc>(Symbol(*library_, "Imprimir", path_));
  classDll_ = reinterpret_cast<ClassDllProc>(Symbol(*library_, "ClassDll", path_));
}

ReportModule::~ReportModule() = default;

std::filesystem::path ModuleLocation(const std::string& module, const std::filesystem::path& folder,
                                     const std::filesystem::path& zrwFolder) {
  // A name with an extension (velmaro.so, README.md) is a file's, not a module's to look up.
  const bool bareName = module.find('/') == std::string::npos && !std::filesystem::path(module).has_extension();
  if (bareName) {
    // Without zrw's own folder the definition's takes its place; with neither there is nowhere to
    // look, and the bare name is refused.
    const std::filesystem::path home = zrwFolder.empty() ? folder : zrwFolder;
    if (home.empty()) {
      throw Exception(Say("zrw cannot find its own folder, where the module '{}' would be: give the module's path.",
                          module));
    }
    const std::string file = "lib" + module + ".so";
    // zrw's build tree has its modules beside it, an installed zrw in a folder of their own.
    const std::filesystem::path besideZrw = home / file;
    // lexically_normal folds "." and ".." parts by text alone, without asking the disk.
    const std::filesystem::path installed = (home / ZRW_BIN_TO_MODULES / file).lexically_normal();
    std::error_code error;
    // The module beside zrw wins when both exist, so a build tree uses its own modules. The
    // installed place counts only when zrw's folder is known, since it is reached from there.
    if (!zrwFolder.empty() && !std::filesystem::exists(besideZrw, error) && std::filesystem::exists(installed, error)) {
      return installed;
    }
    // A close name in either folder turns the miss into a suggestion. With none, the path is
    // returned although nothing is there, and loading it reports the missing file.
    if (!std::filesystem::exists(besideZrw, error)) {
      const std::vector<std::string> known = ModuleNamesIn({home, installed.parent_path()});
      if (const auto closest = ClosestName(module, known)) {
        throw Exception(Say("There is no module '{}' ('{}' does not exist); did you mean '{}'?", module,
                            besideZrw.string(), *closest));
      }
    }
    return besideZrw;
  }
  // dlopen looks a name without '/' up on the library path, never in the current folder.
  return std::filesystem::absolute(folder / module);
}

// Rewords the port layer's failure as an Exception that names the module; other exceptions pass
// through unchanged.
std::vector<std::string> ExportedSymbols(const std::filesystem::path& path) {
  try {
    return port::ExportedNames(path);
  } catch (const port::ExportsFailure& failure) {
    throw Exception(ExportsMessage(failure.What(), path));
  }
}

// "report.toml" alone has an empty parent path; made absolute in /work it gives "/work". zrw's
// folder is left at its default, so a bare module name is still looked up there first.
std::filesystem::path DefinitionModuleLocation(const std::string& module, const std::filesystem::path& definitionFile) {
  return ModuleLocation(module, std::filesystem::absolute(definitionFile).parent_path());
}

}  // namespace zrw::app
