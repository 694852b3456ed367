// The fields of a run beyond the report's own: when it ran, the parameters it ran with, and totals over
// the values printed so far ({total.N.NAME}: the amounts parameter NAME showed in each print of section
// N, summed exactly from their printed text). Every other field is the report's (`ReportFields`).
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "app/definition/parameter_values.h"
#include "app/definition/report_definition.h"
#include "app/layout/template.h"
#include "app/run/report_printer.h"

namespace zrw::app {

// The moment of the run: SOURCE_DATE_EPOCH (seconds since 1970) when it is set, so a run can be
// repeated byte for byte, else now.
std::chrono::system_clock::time_point RunMoment();

class RunFields : public FieldSource, public SectionSink {
 public:
  // All must outlive this object; attach it to the printer before the layout, so a section's totals
  // include its own print.
  RunFields(const FieldSource& report, const ReportDefinition& definition, const ParameterValues& parameters,
            std::chrono::system_clock::time_point ranAt);

  std::string Text(const TemplateField& field) const override;

  void Print(int section) override;
  void PageEnd() override {}
  void Progress(int, int) override {}

 private:
  struct Sum {
    std::int64_t units = 0;
    int decimals = 0;
    bool added = false;  // whether a print of its section showed a value
  };

  // The total of `name` in `section` before any value was added: zero as the report writes that kind.
  std::string NothingAdded(int section, const std::string& name) const;

  const FieldSource& report_;
  const ReportDefinition& definition_;
  const ParameterValues& parameters_;
  std::string date_;
  std::string time_;
  std::map<std::pair<int, std::string>, Sum> totals_;  // (section, parameter) -> the sum so far
};

}  // namespace zrw::app
