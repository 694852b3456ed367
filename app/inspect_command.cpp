// Describing a report module.
#include "app/inspect_command.h"

#include <fmt/format.h>

#include <filesystem>

#include "app/modules/module_loader.h"

namespace zrw::app {

void RunInspect(const std::string& module, std::ostream& out) {
  const ReportModule loaded(ModuleLocation(module, std::filesystem::current_path()));
  const std::vector<std::string> exports = ExportedSymbols(loaded.Path());
  out << fmt::format("Module:  {}\n", loaded.Path().string());
  out << fmt::format("Exports: {}\n", fmt::join(exports, ", "));
  const TzrwBaseDllClassRef registered = loaded.ClassDll();
  if (registered == nullptr) {
    out << "Class:   (none registered)\n";
    return;
  }
  out << fmt::format("Class:   {}\n", registered->className);
  out << fmt::format("Versao:  {}\n", registered->versao());
}

}  // namespace zrw::app
