// The reports `zrw serve` offers: the report definitions found in the folders it was given, each known
// by a stable id, which is all a request may name (never a path).
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/definition/report_definition.h"

namespace zrw::app {

struct ServedReport {
  // The report's name (FoundReport), which `zrw print` takes too.
  std::string id;
  ReportDefinition definition;
};

class ReportCatalogue {
 public:
  // Reads every definition FindReports finds in `folders`; one that cannot be read is said on `log` and
  // left out. Raises UsageError when a folder is none or no definition is found.
  ReportCatalogue(const std::vector<std::filesystem::path>& folders, std::ostream& log);

  // In FindReports' order.
  const std::vector<ServedReport>& Reports() const noexcept { return reports_; }
  // The report of that id, or null.
  const ServedReport* Find(std::string_view id) const noexcept;

 private:
  std::vector<ServedReport> reports_;
};

}  // namespace zrw::app
