// The module's printing of the rows, and what its lines go to: the fields its templates show and, as
// the run asks, the recorder of the checked figures and the output of the chosen format.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "app/check/printed_figures.h"
#include "app/modules/module_loader.h"
#include "app/output/output_sink.h"
#include "app/print/figure_check.h"
#include "app/print/print_options.h"
#include "app/print/run_inputs.h"
#include "app/run/host_answers.h"
#include "app/run/progress_bar.h"
#include "app/run/report_fields.h"
#include "app/run/report_printer.h"
#include "app/run/run_fields.h"
#include "app/run/unlaid_sections.h"
#include "host/dataset.h"
#include "host/zrw_report.h"

namespace zrw::app {

class ModulePrinting {
 public:
  // `inputs` (columns bound), `rows` and `options` must outlive the printing. Makes the output, which
  // may raise Exception when its file cannot be made.
  ModulePrinting(const RunInputs& inputs, TDataSet& rows, const PrintOptions& options, bool showProgress,
                 bool noRows);
  ModulePrinting(const ModulePrinting&) = delete;
  ModulePrinting& operator=(const ModulePrinting&) = delete;

  // Calls the module, traced when asked. A stopped run printed part of the report: it raises Exception,
  // so that nothing is written and no part passes for the whole.
  void Run(const ReportModule& module);
  // Compares the printed figures with the database's, when the run checks them; a section printed
  // without a layout fails the check too.
  void CheckFigures(FigureCheck& check) const;
  // Writes the output, when the format has one.
  void Finish();

 private:
  const RunInputs& inputs_;
  const PrintOptions& options_;
  ProgressBar progress_;
  HostAnswers answers_;
  AppPrinter printer_;
  TzrwReport report_;
  ReportFields reportFields_;
  std::chrono::system_clock::time_point ranAt_;
  RunFields fields_;
  UnlaidSections unlaid_;
  std::optional<FigureRecorder> recorder_;
  SinkInputs sinkInputs_;
  std::vector<std::unique_ptr<OutputSink>> outputs_;  // the format's, then the run's own
};

}  // namespace zrw::app
