// Rendering printed sections into pages.
#include "app/run/paged_layout.h"

namespace zrw::app {

PagedLayout::PagedLayout(const ReportDefinition& definition, const FieldSource& fields)
    : sections_(definition.sections),
      noRows_(definition.noRows),
      fields_(fields),
      band_(definition.pageHeader),
      pages_(definition.pageLines, definition.keepWithNextSections, [this] { return band_.Capture(fields_); }) {}

void PagedLayout::Print(int section) {
  const auto found = sections_.find(section);
  if (found != sections_.end()) Add(section, found->second);
}

// The no-rows text stands in the body as a section of its own number, 0, which no module prints.
void PagedLayout::PrintNoRows() {
  if (noRows_) Add(0, *noRows_);
}

void PagedLayout::Add(int section, const Template& layout) {
  std::vector<std::string> lines;
  lines.reserve(layout.Lines().size());
  for (std::size_t line = 0; line < layout.Lines().size(); ++line)
    lines.push_back(layout.RenderLine(line, fields_));
  pages_.AddSection(section, std::move(lines));
}

}  // namespace zrw::app
