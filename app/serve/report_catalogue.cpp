// Finding the served report definitions.
#include "app/serve/report_catalogue.h"

#include <algorithm>
#include <set>

#include "app/i18n/messages.h"
#include "app/output/output_formats.h"
#include "app/print/print_options.h"

namespace zrw::app {
namespace {

constexpr int kFolderDepth = 3;

std::vector<std::filesystem::path> DefinitionFiles(const std::filesystem::path& folder) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    throw UsageError(Say("'{}' is not a folder: give zrw serve the folders that hold report definitions.",
                         folder.string()));
  }
  std::vector<std::filesystem::path> files;
  auto entry = std::filesystem::recursive_directory_iterator(
      folder, std::filesystem::directory_options::skip_permission_denied, error);
  for (; !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
    if (entry.depth() >= kFolderDepth) entry.disable_recursion_pending();
    if (entry->path().extension() == ".toml" && entry->is_regular_file(error)) files.push_back(entry->path());
  }
  return files;
}

std::string BaseId(const std::filesystem::path& file) {
  const std::filesystem::path absolute = std::filesystem::absolute(file).lexically_normal();
  if (absolute.stem() == "report" && absolute.has_parent_path()) return absolute.parent_path().filename().string();
  return absolute.stem().string();
}

}  // namespace

ReportCatalogue::ReportCatalogue(const std::vector<std::filesystem::path>& folders, std::ostream& log) {
  std::vector<std::filesystem::path> files;
  for (const std::filesystem::path& folder : folders) {
    for (std::filesystem::path& file : DefinitionFiles(folder)) files.push_back(std::move(file));
  }
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  std::set<std::string> taken;
  for (const std::filesystem::path& file : files) {
    try {
      ServedReport report{BaseId(file), LoadReportDefinition(file, FormatTables())};
      for (int suffix = 2; taken.contains(report.id); ++suffix) report.id = BaseId(file) + "-" + std::to_string(suffix);
      taken.insert(report.id);
      reports_.push_back(std::move(report));
    } catch (const DefinitionError& error) {
      log << Say("zrw serve: {} is left out: {}", file.string(), error.what()) << '\n';
    }
  }
  if (reports_.empty()) {
    throw UsageError(Tr("zrw serve found no report definition (*.toml) in the folders given: give the folders that "
                        "hold them, for example 'zrw serve examples'."));
  }
}

const ServedReport* ReportCatalogue::Find(std::string_view id) const noexcept {
  const auto found = std::find_if(reports_.begin(), reports_.end(), [&](const ServedReport& report) { return report.id == id; });
  return found != reports_.end() ? &*found : nullptr;
}

}  // namespace zrw::app
