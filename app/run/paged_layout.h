// The report layout at work: every printed section rendered from its template into the page model,
// and the pages finished (bands rendered) once the run is over.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "app/layout/outline.h"
#include "app/layout/page_model.h"
#include "app/definition/report_definition.h"
#include "app/run/report_printer.h"

namespace zrw::app {

class PagedLayout : public SectionSink {
 public:
  // `definition` (with its columns bound), `fields` and `outline` (the groups the outline keeps) must
  // outlive the layout.
  PagedLayout(const ReportDefinition& definition, const FieldSource& fields, const OutlineDeclaration& outline);

  // A section the layout lacks prints nothing.
  void Print(int section) override;
  void PageEnd() override { pages_.EndPage(); }
  void Progress(int, int) override {}
  // Adds the definition's text for a query that returned no row (nothing when it gives none).
  void PrintNoRows();

  // The report footer added, the pages with their bands.
  std::vector<Page> Finish();
  // The groups of the declared outline levels, each with the page it starts on.
  std::vector<OutlineEntry> Outline() { return outline_.Finish(); }

 private:
  void Add(int section, const Template& layout);
  void StartReport();

  const std::map<int, Template>& sections_;
  const std::optional<Template>& noRows_;
  const FieldSource& fields_;
  std::size_t width_;  // 0: never wrapped
  PageBand band_;
  PageModel pages_;
  const std::set<int>& keepWithNext_;
  const std::set<int>& outlineTrailing_;
  const std::vector<OutlineLevel>& outlineLevels_;
  OutlineBuilder outline_;
  const std::optional<Template>& reportHeader_;
  const std::optional<Template>& reportFooter_;
  bool started_ = false;
  int lastSection_ = 0;  // the section printed last, whose next print continues a mark's entry
};

}  // namespace zrw::app
