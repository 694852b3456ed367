// The sections the module printed that the definition does not lay out: a renumbered section prints
// nothing, so it is told rather than left for an empty report to show (but for those the definition
// leaves out on purpose).
#pragma once

#include <map>
#include <ostream>
#include <set>

#include "app/definition/report_definition.h"
#include "app/run/report_printer.h"

namespace zrw::app {

class UnlaidSections : public SectionSink {
 public:
  // `definition` must outlive this object.
  explicit UnlaidSections(const ReportDefinition& definition)
      : sections_(definition.sections), leftOut_(definition.leftOutSections) {}

  void Print(int section) override;
  void PageEnd() override {}
  void Progress(int, int) override {}

  bool Any() const noexcept { return !printed_.empty(); }
  // One line per such section, naming it.
  void Tell(std::ostream& out) const;

 private:
  const std::map<int, Template>& sections_;
  const std::set<int>& leftOut_;
  std::set<int> printed_;
};

}  // namespace zrw::app
