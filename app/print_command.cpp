// Running a report: from the definition to the rendered pages.
#include "app/print_command.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <span>

#include "app/check/database_figures.h"
#include "app/check/printed_figures.h"
#include "app/check/reconciler.h"
#include "app/definition/parameter_values.h"
#include "app/definition/report_definition.h"
#include "app/i18n/messages.h"
#include "app/modules/module_loader.h"
#include "app/output/output_file.h"
#include "app/output/render_pdf.h"
#include "app/output/render_text.h"
#include "app/output/writable_path.h"
#include "app/output/xlsx_report.h"
#include "app/run/paged_layout.h"
#include "app/run/progress_bar.h"
#include "app/run/report_fields.h"
#include "app/run/report_printer.h"
#include "app/run/run_fields.h"
#include "app/trace/trace_writer.h"
#include "host/client_dataset.h"
#include "host/dataset.h"
#include "host/exception.h"
#include "host/field.h"
#include "runtime/default_database.h"
#include "runtime/host_call_observer.h"
#include "runtime/run_query.h"
#include "runtime/sql_placeholders.h"

namespace zrw::app {
namespace {

// What a run reads, each checked before the module is loaded and the query takes its time.
struct RunInputs {
  ReportDefinition definition;
  ParameterValues parameters;
  std::vector<Reconciliation> reconciliations;  // the ones the run checks: none without --check
  std::filesystem::path database;
  std::filesystem::path module;
};

// The default database connection for the length of the run. A bar shows the report's own query
// running; the module's queries run under the printing bar.
class DatabaseSession {
 public:
  DatabaseSession(const std::filesystem::path& location, std::chrono::seconds statementTimeout,
                  bool showProgress)
      : querying_(std::in_place, stderr, showProgress, Tr("Querying")) {
    const auto whileRunning = [this] {
      if (querying_) querying_->Tick();
    };
    runtime::OpenDefaultDatabase(location.string(),
                                 runtime::ConnectionOptions{.statementTimeout = statementTimeout, .whileRunning = whileRunning});
  }
  ~DatabaseSession() { runtime::CloseDefaultDatabase(); }
  DatabaseSession(const DatabaseSession&) = delete;
  DatabaseSession& operator=(const DatabaseSession&) = delete;

  // The report's rows, which ends the querying bar.
  std::unique_ptr<TzClientDataSet> ReportRows(const std::string& query, const TParams& bound) {
    std::unique_ptr<TzClientDataSet> rows = runtime::RunQuery(query, bound);
    querying_.reset();
    return rows;
  }

 private:
  std::optional<ProgressBar> querying_;
};

void CheckOutputOptions(const PrintOptions& options) {
  if (options.format == OutputFormat::Pdf && !options.output) {
    throw UsageError(Tr("--format pdf needs an output file: give -o FILE."));
  }
  if (options.format == OutputFormat::Xlsx && !options.output) {
    throw UsageError(Tr("--format xlsx needs an output file: give -o FILE."));
  }
  if (options.format == OutputFormat::None && options.output) {
    throw UsageError(Tr("--format none writes no output: leave out -o."));
  }
}

// The files the run will write can be written, before the query and the module take their time.
void CheckWritable(const PrintOptions& options) {
  if (options.output) {
    if (const auto reason = WhyNotWritable(*options.output)) {
      throw UsageError(Say("Cannot write the output file '{}': {}. Give -o a file in a folder you can write.",
                           options.output->string(), *reason));
    }
  }
  if (options.trace) {
    if (const auto reason = WhyNotWritable(*options.trace)) {
      throw UsageError(Say("Cannot write the trace file '{}': {}. Give --trace a file in a folder you can write.",
                           options.trace->string(), *reason));
    }
  }
}

// No file the run writes is one it reads, nor are the output and the trace one file: writing would
// destroy an input or lose the one output under the other.
void CheckOutputsAreNoInputs(const PrintOptions& options, const std::vector<NamedFile>& inputs) {
  std::vector<NamedFile> outputs;
  if (options.output) outputs.push_back({Tr("output file (-o)"), *options.output});
  if (options.trace) outputs.push_back({Tr("trace file (--trace)"), *options.trace});
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    std::vector<NamedFile> others = inputs;
    others.insert(others.end(), outputs.begin() + static_cast<std::ptrdiff_t>(i) + 1, outputs.end());
    for (const NamedFile& other : others) {
      if (!SameFile(outputs[i].path, other.path)) continue;
      throw UsageError(Say("The {} '{}' is the {} '{}': writing it would destroy it; give another file.",
                           outputs[i].role, outputs[i].path.string(), other.role, other.path.string()));
    }
  }
}

// --section-false names sections the definition prints.
void CheckSectionRules(const ReportDefinition& definition, const PrintOptions& options) {
  for (const SectionFalseRule& rule : options.sectionFalse) {
    if (definition.sections.contains(rule.section)) continue;
    std::vector<int> declared;
    for (const auto& [number, layout] : definition.sections) declared.push_back(number);
    throw UsageError(Say("--section-false {0}=...: the definition has no section {0}; give one it has: {1}.",
                         rule.section, fmt::join(declared, ", ")));
  }
}

std::filesystem::path DatabasePath(const ReportDefinition& definition, const PrintOptions& options) {
  if (options.database) return *options.database;
  if (definition.database.empty()) {
    throw UsageError(Say("{}: the definition names no database: give 'database' in it or --db FILE.",
                         definition.file.string()));
  }
  return definition.database;
}

// The report parameters as the query's placeholders bind them: by name, as texts.
void BindParameters(const ParameterValues& parameters, TParams& bound) {
  for (const auto& [name, value] : parameters)
    bound.CreateParam(TFieldType::ftString, name, TParamType::ptInput).SetAsString(value);
}

// The reconciliations whose conditions the run's parameter values meet.
std::vector<Reconciliation> ApplicableReconciliations(const ReportDefinition& definition,
                                                      const ParameterValues& parameters) {
  const auto holds = [&](const std::pair<std::string, std::string>& condition) {
    return std::any_of(parameters.begin(), parameters.end(), [&](const auto& parameter) {
      return SameName(parameter.first, condition.first) && parameter.second == condition.second;
    });
  };
  std::vector<Reconciliation> applicable;
  for (const Reconciliation& reconciliation : definition.reconciliations) {
    if (std::all_of(reconciliation.when.begin(), reconciliation.when.end(), holds)) applicable.push_back(reconciliation);
  }
  if (applicable.empty()) {
    throw UsageError(Say("{}: no reconciliation of the definition applies to these parameters: declare one with "
                         "[[reconcile]] (see docs/report-definition.md).",
                         definition.file.string()));
  }
  return applicable;
}

// The database's figures of every reconciliation, each queried on a connection and a thread of its own
// while the report runs, so that checking costs little more than the run.
std::vector<std::future<DatabaseFigures>> StartDatabaseFigures(std::span<const Reconciliation> reconciliations,
                                                               const std::string& query, const TParams& bound,
                                                               const std::string& database,
                                                               runtime::ConnectionOptions connection) {
  std::vector<std::future<DatabaseFigures>> figures;
  for (const Reconciliation& reconciliation : reconciliations) {
    figures.push_back(std::async(std::launch::async, [&reconciliation, &query, &bound, database, connection] {
      runtime::HostConnection own(database, connection);
      return QueryDatabaseFigures(reconciliation, query, bound, own);
    }));
  }
  return figures;
}

// Every printed figure compared with the database's; the outcome written to standard output for `zrw
// check`, else standard error. Raises Exception when any differs.
void Reconcile(const ReportDefinition& definition, std::span<const Reconciliation> reconciliations,
               const FigureRecorder& recorder, std::vector<std::future<DatabaseFigures>>& database,
               const PrintOptions& options) {
  const Reconciler reconciler(definition.amountFormat);
  ReconciliationResult result;
  for (std::size_t i = 0; i < reconciliations.size(); ++i) {
    reconciler.Compare(reconciliations[i], recorder.Prints(i), database[i].get(), result);
  }
  WriteReconciliation(result, options.checkOnly ? std::cout : std::cerr);
  if (result.AllEqual()) return;
  throw Exception(options.checkOnly
                      ? Tr("The printed figures do not reconcile with the database.")
                      : Tr("The printed figures do not reconcile with the database: no report was written."));
}

// Resolves the layout's row columns against the query's result, before the module runs.
void BindColumns(ReportDefinition& definition, TDataSet& rows) {
  const auto binder = [&](std::string_view where, int line) {
    return [&, where, line](std::string_view column) {
      try {
        return rows.FieldByName(column).Index();
      } catch (const Exception&) {
        throw Exception(
            Say("{}:{}: the {} shows the column '{}', which the report's query does not return.",
                        definition.file.string(), line, where, column));
      }
    };
  };
  definition.pageHeader.BindColumns(binder(Tr("page header"), definition.pageHeaderLine));
  for (auto& [number, layout] : definition.sections) {
    const std::string where = Say("section {}", number);
    layout.BindColumns(binder(where, definition.sectionLines.at(number)));
  }
  for (auto& [number, context] : definition.xlsxContext)
    context.BindColumns(binder(Say("section {}", number), definition.xlsxContextLines.at(number)));
}

// Says on standard error that the query matched no row, with the values it was given.
void SayNoRows(const ReportDefinition& definition, const ParameterValues& parameters) {
  std::vector<std::string> used;
  for (const std::string& placeholder : runtime::QueryPlaceholders(definition.query)) {
    const auto bound = std::find_if(parameters.begin(), parameters.end(),
                                    [&](const auto& parameter) { return SameName(parameter.first, placeholder); });
    used.push_back(bound != parameters.end() ? fmt::format("{}={}", bound->first, bound->second)
                                             : Say("{} (no value)", placeholder));
  }
  if (used.empty()) {
    std::cerr << Tr("zrw: the report's query returned no row.") << '\n';
  } else {
    std::cerr << Say("zrw: no row matched the report's query with {}.", fmt::join(used, ", ")) << '\n';
  }
}

void WriteOutput(PagedLayout& layout, const ReportDefinition& definition, const FieldSource& fields,
                 const PrintOptions& options, bool showProgress) {
  const std::vector<Page> pages = layout.Finish();
  if (options.format == OutputFormat::Text && !options.output) {
    WriteTextPages(pages, std::cout);
    std::cout.flush();
    if (!std::cout) throw Exception(Tr("Cannot write the report to standard output."));
    return;
  }
  OutputFile output(*options.output);
  if (options.format == OutputFormat::Pdf) {
    PdfStyle style{definition.title,
                   definition.pdfSubject ? definition.pdfSubject->RenderLine(0, fields) : std::string(),
                   definition.boldSections, definition.shadedSections, layout.Outline()};
    ProgressBar drawing(stderr, showProgress, Tr("Drawing pages"), ProgressUnit::Pages);
    WritePdfPages(pages, style, output.Stream(), *options.output,
                  [&](int drawn, int count) { drawing.Update(drawn, count); });
    drawing.Finish();
  } else {
    WriteTextPages(pages, output.Stream());
  }
  output.Commit();
}

// The inputs of the run, every one checked, and the files it will write checked writable.
RunInputs CheckedInputs(const PrintOptions& options) {
  RunInputs inputs;
  inputs.definition = LoadReportDefinition(options.definition);
  const ReportDefinition& definition = inputs.definition;
  CheckOutputOptions(options);
  inputs.parameters = RunParameterValues(definition, options.parameters);
  CheckSectionRules(definition, options);
  if (options.check) inputs.reconciliations = ApplicableReconciliations(definition, inputs.parameters);
  inputs.database = DatabasePath(definition, options);
  inputs.module = DefinitionModuleLocation(definition.module, definition.file);
  CheckOutputsAreNoInputs(options, {{Tr("report definition"), definition.file},
                                    {Tr("database"), inputs.database},
                                    {Tr("module"), inputs.module}});
  CheckWritable(options);
  return inputs;
}

std::chrono::seconds StatementTimeout(const ReportDefinition& definition, const PrintOptions& options) {
  return options.statementTimeout.value_or(
      definition.statementTimeout.value_or(runtime::kDefaultStatementTimeout));
}

// The module's printing of the rows, and what its lines go to: the fields its templates show and, as
// the options ask, the recorder of the checked figures, the workbook or the pages.
class ModulePrinting {
 public:
  ModulePrinting(const RunInputs& inputs, TDataSet& rows, const PrintOptions& options, bool showProgress)
      : inputs_(inputs),
        options_(options),
        showProgress_(showProgress),
        progress_(stderr, showProgress, Tr("Printing")),
        answers_(options.stopAt, options.sectionFalse),
        printer_(answers_, progress_),
        report_(rows, printer_),
        reportFields_(report_.GetParams(), rows, inputs.definition.title, inputs.definition.amountFormat),
        ranAt_(RunMoment()),
        fields_(reportFields_, inputs.definition, inputs.parameters, ranAt_) {
    for (const auto& [name, value] : inputs.parameters) report_.GetParams().SetValues(name, value);
    printer_.Attach(fields_);
    if (options.check) printer_.Attach(recorder_.emplace(inputs.reconciliations, report_.GetParams(), rows));
    if (options.format == OutputFormat::Xlsx) {
      workbookFile_.emplace(*options.output, OutputFile::Naming::Hidden);
      printer_.Attach(workbook_.emplace(inputs.definition, fields_, rows, inputs.parameters, ranAt_,
                                        workbookFile_->HiddenPath(), *options.output));
    } else if (options.format != OutputFormat::None) {
      printer_.Attach(layout_.emplace(inputs.definition, fields_));
    }
  }
  ModulePrinting(const ModulePrinting&) = delete;
  ModulePrinting& operator=(const ModulePrinting&) = delete;

  // Calls the module, traced when asked. A stopped run printed part of the report: it raises Exception,
  // so that nothing is written and no part passes for the whole.
  void Run(const ReportModule& module) {
    {
      std::optional<TraceWriter> trace;
      if (options_.trace) trace.emplace(*options_.trace);
      const runtime::HostCallObserverScope observing(trace ? &*trace : nullptr);
      module.Imprimir(&report_);
      if (trace) trace->Flush();
    }
    progress_.Finish();
    if (const auto& stop = printer_.StoppedAt()) {
      throw Exception(Say("The run was stopped at row {} of {} at the user's request: no report was written.",
                          GroupedNumber(stop->position), GroupedNumber(stop->count)));
    }
  }

  // Compares the printed figures with the database's, when the run checks them.
  void CheckFigures(std::vector<std::future<DatabaseFigures>>& database) const {
    if (recorder_) Reconcile(inputs_.definition, inputs_.reconciliations, *recorder_, database, options_);
  }

  // Writes the workbook or the pages, as the options ask.
  void Write(bool noRows) {
    if (workbook_) {
      workbook_->Finish();
      workbookFile_->Commit();
    }
    if (!layout_) return;
    if (noRows) layout_->PrintNoRows();
    WriteOutput(*layout_, inputs_.definition, fields_, options_, showProgress_);
  }

 private:
  const RunInputs& inputs_;
  const PrintOptions& options_;
  bool showProgress_;
  ProgressBar progress_;
  HostAnswers answers_;
  AppPrinter printer_;
  TzrwReport report_;
  ReportFields reportFields_;
  std::chrono::system_clock::time_point ranAt_;
  RunFields fields_;
  std::optional<PagedLayout> layout_;
  std::optional<FigureRecorder> recorder_;
  std::optional<OutputFile> workbookFile_;
  std::optional<XlsxReport> workbook_;
};

}  // namespace

std::pair<std::string, std::string> ParseParameterOverride(std::string_view text) {
  const auto equals = text.find('=');
  if (equals == std::string_view::npos || equals == 0) {
    throw UsageError(Say("--param '{0}' is not NAME=VALUE: type the parameter's name, '=' and the value.", text));
  }
  return {std::string(text.substr(0, equals)), std::string(text.substr(equals + 1))};
}

void RunPrint(PrintOptions options) {
  RunInputs inputs = CheckedInputs(options);
  const ReportModule module(inputs.module);
  const bool showProgress = !options.quiet && ProgressBar::StandardErrorIsTerminal();
  const std::chrono::seconds statementTimeout = StatementTimeout(inputs.definition, options);
  DatabaseSession session(inputs.database, statementTimeout, showProgress);
  TParams bound;
  BindParameters(inputs.parameters, bound);
  std::vector<std::future<DatabaseFigures>> databaseFigures =
      StartDatabaseFigures(inputs.reconciliations, inputs.definition.query, bound, inputs.database.string(),
                           runtime::ConnectionOptions{.statementTimeout = statementTimeout});
  const std::unique_ptr<TzClientDataSet> rows = session.ReportRows(inputs.definition.query, bound);
  BindColumns(inputs.definition, *rows);
  const bool noRows = rows->RecordCount() == 0;
  if (noRows) SayNoRows(inputs.definition, inputs.parameters);

  ModulePrinting printing(inputs, *rows, options, showProgress);
  printing.Run(module);
  printing.CheckFigures(databaseFigures);
  printing.Write(noRows);
}

}  // namespace zrw::app
