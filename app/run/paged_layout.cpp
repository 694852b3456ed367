// Rendering printed sections into pages.
#include "app/run/paged_layout.h"

#include <algorithm>

namespace zrw::app {
namespace {

// The deepest level number declared, or 0 when no levels are; the constructor gives it to the
// outline builder.
int OutlineDepth(const std::vector<OutlineLevel>& levels) {
  int depth = 0;
  for (const OutlineLevel& level : levels) depth = std::max(depth, level.level);
  return depth;
}

}  // namespace

PagedLayout::PagedLayout(const ReportDefinition& definition, const FieldSource& fields,
                         const OutlineDeclaration& outline)
    : sections_(definition.sections),
      noRows_(definition.noRows),
      fields_(fields),
      width_(static_cast<std::size_t>(definition.pageWidth)),
      band_(definition.pageHeader, definition.pageHeadings, definition.pageHeadingsFor, definition.pageFooter),
      pages_(definition.pageLines, definition.keepWithNextSections, [this] { return band_.Capture(fields_); },
             Continuation{definition.continuedSection, definition.continuedMark, definition.continuedClosedBy}),
      keepWithNext_(definition.keepWithNextSections),
      outlineTrailing_(outline.trailing),
      outlineLevels_(outline.levels),
      outline_(OutlineDepth(outline.levels)),
      reportHeader_(definition.reportHeader),
      reportFooter_(definition.reportFooter) {}

// The report header waits for the first section, so the first page's band shows what the module set
// before it printed (the company).
void PagedLayout::StartReport() {
  if (started_) return;
  // Set once for the whole run. Print, PrintNoRows and Finish all come through here, so the header
  // is added before whichever content arrives first, and a run that printed nothing still gets it.
  started_ = true;
  if (reportHeader_) Add(kReportHeaderSection, *reportHeader_);
}

std::vector<Page> PagedLayout::Finish() {
  StartReport();
  if (reportFooter_) Add(kReportFooterSection, *reportFooter_);
  return pages_.Finish(band_);
}

void PagedLayout::Print(int section) {
  const auto found = sections_.find(section);
  // Leaving before StartReport means a section without a layout neither brings out the report
  // header nor changes lastSection_.
  if (found == sections_.end()) return;
  StartReport();
  Add(section, found->second);
}

// The no-rows text stands in the body as a section of its own number, 0, which no module prints.
void PagedLayout::PrintNoRows() {
  StartReport();
  if (noRows_) Add(0, *noRows_);
}

void PagedLayout::Add(int section, const Template& layout) {
  std::vector<std::string> lines;
  lines.reserve(layout.Lines().size());
  for (std::size_t line = 0; line < layout.Lines().size(); ++line) {
    std::string text = layout.RenderLine(line, fields_);
    if (width_ == 0 || DisplayWidth(text) <= width_) {
      lines.push_back(std::move(text));
    } else {
      // A line wider than the page becomes several lines here, before the page model gets the
      // section, so it receives the lines as they will stand on the page.
      for (std::string& part : WrappedLines(std::move(text), width_)) lines.push_back(std::move(part));
    }
  }
  const int page = pages_.AddSection(section, std::move(lines));
  // With page 0 the outline and lastSection_ both stay as they were.
  if (page == 0) return;
  if (!keepWithNext_.contains(section) && !outlineTrailing_.contains(section)) outline_.Line(page);
  for (const OutlineLevel& level : outlineLevels_) {
    if (level.section != section) continue;
    // A level without a mark closes its group with the title as the fields read at this print. A
    // marking level opens an entry only when the section differs from the one before: prints of 5,
    // 5, 7, 5 mark at the first and the fourth.
    if (!level.mark) {
      outline_.Close(level.level, level.title.RenderLine(0, fields_));
    } else if (section != lastSection_) {
      outline_.Mark(level.level, level.title.RenderLine(0, fields_), page, outlineTrailing_.contains(section));
    }
  }
  // Updated after the loop, which still needs the previous section. The report header, the footer
  // and the no-rows text pass through here too and count as the section before.
  lastSection_ = section;
}

}  // namespace zrw::app
