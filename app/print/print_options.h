// What `zrw print` and `zrw check` are asked to do, as the command line gives it.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/output/output_sink.h"
#include "app/run/host_answers.h"
#include "app/run/run_control.h"

namespace zrw::app {

// Bad use of the command line (exit status 2), as opposed to a failed run (exit status 1).
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PrintOptions {
  std::filesystem::path definition;
  std::optional<std::filesystem::path> database;  // a SQLite file or a PostgreSQL URI
  std::optional<std::chrono::seconds> statementTimeout;
  std::vector<std::pair<std::string, std::string>> parameters;  // overrides, in the given order
  // A name of the formats' table (output_formats.h); when absent, the output file's extension tells it,
  // and text is written to standard output.
  std::optional<std::string> format;
  std::optional<std::filesystem::path> output;  // standard output for text when absent
  std::optional<std::filesystem::path> trace;
  std::optional<int> stopAt;
  std::vector<SectionFalseRule> sectionFalse;
  bool quiet = false;
  // Reconcile the printed figures with the database (the definition's [[reconcile]]); a difference fails
  // the run and nothing is written.
  bool check = false;
  // `zrw check`: the reconciliation is the product, written to standard output (else standard error),
  // and no report is written whatever the format.
  bool checkOnly = false;

  // What `zrw serve` adds to a run: it watches and stops the run from another thread, makes outputs
  // of its own beside the format's (made and finished as that one is) and shows the reconciliation
  // itself. Each must outlive the run.
  RunControl* control = nullptr;
  std::function<std::vector<std::unique_ptr<OutputSink>>(const SinkInputs&)> moreOutputs;
  std::ostream* reconciliationOut = nullptr;  // instead of standard output or error
};

}  // namespace zrw::app
