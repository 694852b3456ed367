// Running a report: from the definition to the written output, in the order it happens.
#include "app/print/print_command.h"

#include <memory>

#include "app/i18n/messages.h"
#include "app/modules/module_loader.h"
#include "app/print/column_binding.h"
#include "app/print/database_session.h"
#include "app/print/figure_check.h"
#include "app/print/module_printing.h"
#include "app/print/no_rows_notice.h"
#include "app/print/run_inputs.h"
#include "app/run/progress_bar.h"
#include "host/client_dataset.h"
#include "host/params.h"

namespace zrw::app {
namespace {

// The report parameters as the query's placeholders bind them: by name, as texts.
void BindParameters(const ParameterValues& parameters, TParams& bound) {
  for (const auto& [name, value] : parameters)
    bound.CreateParam(TFieldType::ftString, name, TParamType::ptInput).SetAsString(value);
}

}  // namespace

// Splits at the first '=', so "filter=a=b" gives filter and "a=b", and "filter=" gives an empty
// value; "=5" is refused for its missing name.
std::pair<std::string, std::string> ParseParameterOverride(std::string_view text) {
  const auto equals = text.find('=');
  if (equals == std::string_view::npos || equals == 0) {
    throw UsageError(Say("--param '{0}' is not NAME=VALUE: type the parameter's name, '=' and the value.", text));
  }
  return {std::string(text.substr(0, equals)), std::string(text.substr(equals + 1))};
}

// The locals refer to earlier ones, so their order also matters on the way out: the printing goes
// first, then the rows, the figure check, the parameters and the session.
void RunPrint(PrintOptions options) {
  RunInputs inputs = CheckedInputs(options);
  const ReportModule module(inputs.module);
  const bool showProgress = !options.quiet && ProgressBar::StandardErrorIsTerminal();

  DatabaseSession session(inputs.database, inputs.statementTimeout, showProgress);
  TParams bound;
  BindParameters(inputs.parameters, bound);
  // Started once the session is open and before the report's query, so that both read the same
  // view; bound must not change from here on, as the check's threads read it.
  FigureCheck figures(inputs.reconciliations, inputs.definition.query, bound, inputs.database.string(),
                      runtime::ConnectionOptions{.statementTimeout = inputs.statementTimeout});
  const std::unique_ptr<TzClientDataSet> rows = session.ReportRows(inputs.definition.query, bound);
  figures.ReportRowsRead();
  // Comes before the row count, so a missing column is an error even when no row matched.
  BindColumns(inputs.definition, *rows);
  const bool noRows = rows->RecordCount() == 0;
  // An empty result does not end the run: the module is still called and the outputs are told
  // through noRows.
  if (noRows) SayNoRows(inputs.definition, inputs.parameters);

  ModulePrinting printing(inputs, *rows, options, showProgress, noRows);
  printing.Run(module);
  // Must precede Finish, so that a failed check leaves the report unwritten.
  printing.CheckFigures(figures);
  printing.Finish();
}

}  // namespace zrw::app
