// An output of a run: it receives the sections the module prints, as every SectionSink does, and is
// finished once the run succeeded, writing what it made. Its format's row (output_formats.h) makes it.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

#include "app/definition/parameter_values.h"
#include "app/definition/report_definition.h"
#include "app/run/report_printer.h"
#include "host/dataset.h"

namespace zrw::app {

// What an output is made from; all of it must outlive the output.
struct SinkInputs {
  const ReportDefinition& definition;  // its columns bound
  const FieldSource& fields;
  TDataSet& rows;
  const ParameterValues& parameters;
  std::chrono::system_clock::time_point ranAt;
  const std::optional<std::filesystem::path>& output;  // absent: standard output (text only)
  bool showProgress;
  bool noRows;  // the report's query returned no row
};

class OutputSink : public SectionSink {
 public:
  void Progress(int, int) override {}
  // Writes the whole output; raises Exception when it cannot be written.
  virtual void Finish() = 0;
};

}  // namespace zrw::app
