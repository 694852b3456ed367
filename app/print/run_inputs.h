// What a run reads, each checked before the module is loaded and the query takes its time: the
// definition, the parameter values, the reconciliations, the database, the module, the output's format,
// and the files the run will write (writable, and none of them an input).
#pragma once

#include <chrono>
#include <filesystem>
#include <vector>

#include "app/definition/parameter_values.h"
#include "app/definition/reconciliation.h"
#include "app/definition/report_definition.h"
#include "app/output/output_formats.h"
#include "app/print/print_options.h"

namespace zrw::app {

struct RunInputs {
  ReportDefinition definition;
  ParameterValues parameters;
  std::vector<Reconciliation> reconciliations;  // the ones the run checks: none without --check
  std::filesystem::path database;
  std::filesystem::path module;
  std::chrono::seconds statementTimeout{};
  const OutputFormat* format = nullptr;  // a row of the formats' table
};

// The inputs of `options`, every one checked; raises DefinitionError or UsageError.
RunInputs CheckedInputs(const PrintOptions& options);

// Raises UsageError, saying why and what to give instead, when -o's `output` cannot be written.
void CheckOutputWritable(const std::filesystem::path& output);

}  // namespace zrw::app
