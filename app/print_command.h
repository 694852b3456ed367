// `zrw print`: runs one report definition through its module and renders what it printed.
//
// The road: read the definition; load the module; open the database; run the report's query with the
// report parameters bound by name; check the layout's columns against the result; build the report
// object with the parameters (the definition's defaults, then the overrides); call `Imprimir` (traced
// when asked); render the pages as text or PDF, or keep nothing.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/run/host_answers.h"

namespace zrw::app {

// Bad use of the command line (exit status 2), as opposed to a failed run (exit status 1).
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class OutputFormat { Text, Pdf, Xlsx, None };

struct PrintOptions {
  std::filesystem::path definition;
  std::optional<std::filesystem::path> database;  // a SQLite file or a PostgreSQL URI
  std::optional<std::chrono::seconds> statementTimeout;
  std::vector<std::pair<std::string, std::string>> parameters;  // overrides, in the given order
  OutputFormat format = OutputFormat::Text;
  std::optional<std::filesystem::path> output;  // standard output for text when absent
  std::optional<std::filesystem::path> trace;
  std::optional<int> stopAt;
  std::vector<SectionFalseRule> sectionFalse;
  bool quiet = false;
  // Reconcile the printed figures with the database (the definition's [[reconcile]]); a difference fails
  // the run and nothing is written.
  bool check = false;
  // `zrw check`: the reconciliation is the product, written to standard output (else standard error).
  bool checkOnly = false;
};

// Parses "NAME=VALUE" (the value may be empty or hold '='); raises UsageError.
std::pair<std::string, std::string> ParseParameterOverride(std::string_view text);

// Runs the report. Raises DefinitionError or UsageError (status 2) and Exception (status 1, also for a
// run the host stopped). The output file, when there is one, is written only when the run succeeded;
// the trace is kept and flushed in every case.
void RunPrint(PrintOptions options);

}  // namespace zrw::app
