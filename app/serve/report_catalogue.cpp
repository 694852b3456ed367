// Finding the served report definitions.
#include "app/serve/report_catalogue.h"

#include <algorithm>

#include "app/i18n/messages.h"
#include "app/output/output_formats.h"
#include "app/print/print_options.h"
#include "app/reports/found_reports.h"

namespace zrw::app {
namespace {

// Checks the folders, loads the definitions found in them and answers lookups by id. The
// constructor does all the reading, in that order, so a bad folder ends it before any definition
// is loaded. After that the list does not change, and lookups need no lock.
void RequireFolders(const std::vector<std::filesystem::path>& folders) {
  for (const std::filesystem::path& folder : folders) {
    std::error_code error;
    // The error_code form answers false for a missing path instead of throwing, so the user gets
    // the UsageError below.
    if (!std::filesystem::is_directory(folder, error)) {
      throw UsageError(Say("'{}' is not a folder: give zrw serve the folders that hold report definitions.",
                           folder.string()));
    }
  }
}

}  // namespace

ReportCatalogue::ReportCatalogue(const std::vector<std::filesystem::path>& folders, std::ostream& log) {
  RequireFolders(folders);
  for (FoundReport& found : FindReports(folders)) {
    try {
      reports_.push_back(ServedReport{std::move(found.name), LoadReportDefinition(found.file, FormatTables())});
    } catch (const DefinitionError& error) {
      // Only a DefinitionError leaves a report out; an exception of an unrelated type ends the
      // construction.
      log << Say("zrw serve: {} is left out: {}", found.file.string(), error.what()) << '\n';
    }
  }
  if (reports_.empty()) {
    throw UsageError(Tr("zrw serve found no report definition (*.toml) in the folders given: give the folders that "
                        "hold them, for example 'zrw serve examples'."));
  }
}

const ServedReport* ReportCatalogue::Find(std::string_view id) const noexcept {
  const auto found = std::find_if(reports_.begin(), reports_.end(), [&](const ServedReport& report) { return report.id == id; });
  // The pointer leads into reports_, so it is valid only while the catalogue lives.
  return found != reports_.end() ? &*found : nullptr;
}

}  // namespace zrw::app
