// Rendering printed sections into pages.
#include "app/run/paged_layout.h"

namespace zrw::app {

PagedLayout::PagedLayout(const ReportDefinition& definition, const FieldSource& fields)
    : sections_(definition.sections),
      fields_(fields),
      band_(definition.pageHeader),
      pages_(definition.pageLines, definition.keepWithNextSections, [this] { return band_.Capture(fields_); }) {}

void PagedLayout::Print(int section) {
  const auto found = sections_.find(section);
  if (found == sections_.end()) return;
  const Template& layout = found->second;
  std::vector<std::string> lines;
  lines.reserve(layout.Lines().size());
  for (std::size_t line = 0; line < layout.Lines().size(); ++line)
    lines.push_back(layout.RenderLine(line, fields_));
  pages_.AddSection(section, std::move(lines));
}

}  // namespace zrw::app
