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
  // The name of the definition's folder for a report.toml, else the file's name without ".toml"; a
  // later one of the same name (in path order) gets "-2", "-3"…
  std::string id;
  ReportDefinition definition;
};

class ReportCatalogue {
 public:
  // Reads every *.toml file in `folders` and their subfolders (three levels deep) that is a report
  // definition; one that cannot be read is said on `log` and left out. Raises UsageError when a folder
  // is none or no definition is found.
  ReportCatalogue(const std::vector<std::filesystem::path>& folders, std::ostream& log);

  // In path order.
  const std::vector<ServedReport>& Reports() const noexcept { return reports_; }
  // The report of that id, or null.
  const ServedReport* Find(std::string_view id) const noexcept;

 private:
  std::vector<ServedReport> reports_;
};

}  // namespace zrw::app
