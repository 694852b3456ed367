// Describing a report module.
#include "app/inspect_command.h"

#include <fmt/format.h>

#include <filesystem>

#include "app/definition/report_definition.h"
#include "app/i18n/messages.h"
#include "app/modules/module_loader.h"
#include "app/output/output_formats.h"

namespace zrw::app {

namespace {

// A report definition stands for the module it names.
std::filesystem::path InspectedModule(const std::string& module) {
  // The ending alone decides: anything else is taken as a module name or path, with no definition
  // read.
  if (!module.ends_with(".toml")) return ModuleLocation(module, {});
  const ReportDefinition definition = LoadReportDefinition(module, FormatTables());
  // The definition's own file goes along with the module name it gives, to locate the module.
  return DefinitionModuleLocation(definition.module, definition.file);
}

}  // namespace

void RunInspect(const std::string& module, std::ostream& out) {
  // Keeps the module loaded until the function returns, as the registered class read below comes
  // from it.
  const ReportModule loaded(InspectedModule(module));
  const std::vector<std::string> exports = ExportedSymbols(loaded.Path());
  out << Say("Module:  {}", loaded.Path().string()) << '\n';
  out << Say("Exports: {}", fmt::join(exports, ", ")) << '\n';
  const TzrwBaseDllClassRef registered = loaded.ClassDll();
  // A module that registers no class is still described: its path and exports are already written,
  // and the command ends normally.
  if (registered == nullptr) {
    out << Tr("Class:   (none registered)") << '\n';
    return;
  }
  out << Say("Class:   {}", registered->className) << '\n';
  out << Say("Versao:  {}", registered->versao()) << '\n';
}

}  // namespace zrw::app
