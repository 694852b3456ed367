// Listing the reports found by name.
#include "app/list_command.h"

#include <algorithm>
#include <string>

#include "app/definition/report_definition.h"
#include "app/i18n/messages.h"
#include "app/layout/template.h"
#include "app/layout/utf8.h"
#include "app/output/output_formats.h"
#include "app/reports/found_reports.h"
#include "app/reports/report_names.h"

namespace zrw::app {
namespace {

// A report whose definition was read without error; RunList writes one row from it.
struct ListedReport {
  std::string name;
  // Held after ShownText, so a line break in a title shows as \x0A and cannot split the row.
  std::string title;
  std::filesystem::path file;
};

// The try stands inside the loop, so one broken definition costs its own row and the rest are
// still read. Anything other than a DefinitionError ends the listing.
std::vector<ListedReport> ReadableReports(const std::vector<std::filesystem::path>& folders,
                                          std::ostream& log) {
  std::vector<ListedReport> listed;
  for (const FoundReport& found : FindReports(folders)) {
    try {
      listed.push_back(ListedReport{
          found.name, ShownText(LoadReportDefinition(found.file, FormatTables()).title), found.file});
    } catch (const DefinitionError& error) {
      log << Say("zrw list: {} is left out: {}", found.file.string(), error.what()) << '\n';
    }
  }
  return listed;
}

// Pads by columns as shown, not bytes: "ação" is 6 bytes but 4 columns, so a width of 6 adds 2
// spaces. The min keeps the unsigned subtraction from wrapping when the text is wider than
// `width`.
std::string Padded(const std::string& text, std::size_t width) {
  return text + std::string(width - std::min(width, DisplayWidth(text)), ' ');
}

}  // namespace

void RunList(const std::vector<std::filesystem::path>& folders, bool namesOnly, std::ostream& out,
             std::ostream& log) {
  const std::vector<ListedReport> reports = ReadableReports(folders, log);
  // Comes before the empty check, so a script reading the names gets no output at all when there
  // are none, not a sentence.
  if (namesOnly) {
    for (const ListedReport& report : reports) out << report.name << '\n';
    return;
  }
  if (reports.empty()) {
    out << Say("No report definition found: zrw looked in {}.", FolderList(folders)) << '\n';
    return;
  }
  // Both widths need a full pass before the first row is written.
  std::size_t nameWidth = 0;
  std::size_t titleWidth = 0;
  for (const ListedReport& report : reports) {
    nameWidth = std::max(nameWidth, DisplayWidth(report.name));
    titleWidth = std::max(titleWidth, DisplayWidth(report.title));
  }
  for (const ListedReport& report : reports) {
    out << Padded(report.name, nameWidth) << "  " << Padded(report.title, titleWidth) << "  "
        << report.file.string() << '\n';
  }
}

}  // namespace zrw::app
