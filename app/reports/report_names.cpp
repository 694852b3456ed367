// Finding a report by its name.
#include "app/reports/report_names.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/definition/closest_name.h"
#include "app/i18n/messages.h"
#include "app/print/print_options.h"
#include "app/reports/found_reports.h"

namespace zrw::app {

// Resolves a command-line argument to a definition file. DefinitionFile returns a path as given,
// without checking that it exists, and otherwise compares the name with what FindReports yields
// for the folders, which ReportFolders can supply. A failed lookup ends in a UsageError. The empty
// check here matters: joining onto an empty path would give one relative to the working folder.
std::filesystem::path InstalledExamplesFolder(const std::filesystem::path& zrwFolder) {
  return zrwFolder.empty() ? std::filesystem::path() : (zrwFolder / ZRW_BIN_TO_EXAMPLES).lexically_normal();
}

std::vector<std::filesystem::path> ReportFolders(const Configuration& configuration,
                                                 const std::filesystem::path& zrwFolder) {
  std::vector<std::filesystem::path> folders;
  if (configuration.reportFolders) folders = configuration.reportFolders->value;
  // Added last so that a configured report keeps its plain name when an installed example shares
  // it; the example is then found with a suffix such as "-2".
  if (!zrwFolder.empty()) folders.push_back(InstalledExamplesFolder(zrwFolder));
  return folders;
}

std::string FolderList(const std::vector<std::filesystem::path>& folders) {
  std::vector<std::string> searched;
  for (const std::filesystem::path& folder : folders) searched.push_back(folder.string());
  return searched.empty() ? Tr("no folder") : fmt::format("{}", fmt::join(searched, ", "));
}

bool IsReportName(std::string_view argument) {
  // "ferias" is a name, while "./ferias" and "ferias.toml" are paths.
  return argument.find('/') == std::string_view::npos && !argument.ends_with(".toml");
}

std::filesystem::path DefinitionFile(const std::string& argument,
                                     const std::vector<std::filesystem::path>& folders) {
  if (!IsReportName(argument)) return argument;
  const std::vector<FoundReport> reports = FindReports(folders);
  // The match is exact and case-sensitive, and since FindReports makes names unique, at most one
  // report can fit.
  const auto found = std::find_if(reports.begin(), reports.end(),
                                  [&](const FoundReport& report) { return report.name == argument; });
  if (found != reports.end()) return found->file;
  std::vector<std::string> names;
  // Suffixed names are candidates too, so a suggestion can be typed back as it stands.
  for (const FoundReport& report : reports) names.push_back(report.name);
  const std::string where = FolderList(folders);
  if (const auto closest = ClosestName(argument, names)) {
    throw UsageError(
        Say("No report is named '{}'; did you mean '{}'? zrw looked in {} ('zrw list' lists the reports "
            "found; a definition's path ends in .toml).",
            argument, *closest, where));
  }
  throw UsageError(
      Say("No report is named '{}': zrw looked in {} ('zrw list' lists the reports found; a definition's "
          "path ends in .toml).",
          argument, where));
}

}  // namespace zrw::app
