// Running a report: from the definition to the rendered pages.
#include "app/print_command.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <iostream>

#include "app/modules/module_loader.h"
#include "app/output/output_file.h"
#include "app/run/paged_layout.h"
#include "app/run/progress_bar.h"
#include "app/output/render_pdf.h"
#include "app/output/render_text.h"
#include "app/definition/report_definition.h"
#include "app/run/report_fields.h"
#include "app/run/report_printer.h"
#include "app/trace/trace_writer.h"
#include "host/exception.h"
#include "runtime/default_database.h"
#include "runtime/host_call_observer.h"
#include "runtime/run_query.h"

namespace zrw::app {
namespace {

// The default database connection for the length of the run.
class DatabaseSession {
 public:
  explicit DatabaseSession(const std::filesystem::path& file) { runtime::OpenDefaultDatabase(file.string()); }
  ~DatabaseSession() { runtime::CloseDefaultDatabase(); }
  DatabaseSession(const DatabaseSession&) = delete;
  DatabaseSession& operator=(const DatabaseSession&) = delete;
};

// The installed call observer for the length of the module's call.
class ObserverScope {
 public:
  explicit ObserverScope(runtime::HostCallObserver* observer) { runtime::SetHostCallObserver(observer); }
  ~ObserverScope() { runtime::SetHostCallObserver(nullptr); }
  ObserverScope(const ObserverScope&) = delete;
  ObserverScope& operator=(const ObserverScope&) = delete;
};

void CheckOutputOptions(const PrintOptions& options) {
  if (options.format == OutputFormat::Pdf && !options.output) {
    throw UsageError("--format pdf needs an output file: give -o FILE.");
  }
  if (options.format == OutputFormat::None && options.output) {
    throw UsageError("--format none writes no output: leave out -o.");
  }
}

std::filesystem::path DatabasePath(const ReportDefinition& definition, const PrintOptions& options) {
  if (options.database) return *options.database;
  if (definition.database.empty()) {
    throw UsageError(fmt::format("{}: the definition names no database: give 'database' in it or --db FILE.",
                                 definition.file.string()));
  }
  return definition.database;
}

// The definition's defaults with the overrides applied, in the order of first mention.
std::vector<std::pair<std::string, std::string>> ReportParameters(const ReportDefinition& definition,
                                                                  const PrintOptions& options) {
  std::vector<std::pair<std::string, std::string>> parameters = definition.parameters;
  for (const auto& override : options.parameters) {
    const auto existing = std::find_if(parameters.begin(), parameters.end(),
                                       [&](const auto& p) { return p.first == override.first; });
    if (existing != parameters.end()) {
      existing->second = override.second;
    } else {
      parameters.push_back(override);
    }
  }
  return parameters;
}

std::unique_ptr<TzClientDataSet> RunReportQuery(
    const ReportDefinition& definition, const std::vector<std::pair<std::string, std::string>>& parameters) {
  TParams bound;
  for (const auto& [name, value] : parameters)
    bound.CreateParam(TFieldType::ftString, name, TParamType::ptInput).SetAsString(value);
  return runtime::RunQuery(definition.query, bound);
}

// Resolves the layout's row columns against the query's result, before the module runs.
void BindColumns(ReportDefinition& definition, TDataSet& rows) {
  const auto binder = [&](std::string_view where, int line) {
    return [&, where, line](std::string_view column) {
      try {
        return rows.FieldByName(column).Index();
      } catch (const Exception&) {
        throw Exception(
            fmt::format("{}:{}: the {} shows the column '{}', which the report's query does not return.",
                        definition.file.string(), line, where, column));
      }
    };
  };
  definition.pageHeader.BindColumns(binder("page header", definition.pageHeaderLine));
  for (auto& [number, layout] : definition.sections) {
    const std::string where = fmt::format("section {}", number);
    layout.BindColumns(binder(where, definition.sectionLines.at(number)));
  }
}

void WriteOutput(const std::vector<Page>& pages, const ReportDefinition& definition,
                 const PrintOptions& options) {
  if (options.format == OutputFormat::Text && !options.output) {
    WriteTextPages(pages, std::cout);
    std::cout.flush();
    if (!std::cout) throw Exception("Cannot write the report to standard output.");
    return;
  }
  OutputFile output(*options.output);
  if (options.format == OutputFormat::Pdf) {
    WritePdfPages(pages, PdfStyle{definition.title, definition.boldSections, definition.shadedSections},
                  output.TemporaryPath());
  } else {
    std::ofstream out(output.TemporaryPath(), std::ios::binary | std::ios::trunc);
    WriteTextPages(pages, out);
    out.close();
    if (!out) throw Exception(fmt::format("Cannot write the output file '{}'.", options.output->string()));
  }
  output.Commit();
}

}  // namespace

std::pair<std::string, std::string> ParseParameterOverride(std::string_view text) {
  const auto equals = text.find('=');
  if (equals == std::string_view::npos || equals == 0) {
    throw UsageError(fmt::format("--param '{}' is not NAME=VALUE.", text));
  }
  return {std::string(text.substr(0, equals)), std::string(text.substr(equals + 1))};
}

void RunPrint(PrintOptions options) {
  ReportDefinition definition = LoadReportDefinition(options.definition);
  CheckOutputOptions(options);
  const std::filesystem::path database = DatabasePath(definition, options);
  const ReportModule module(ModuleLocation(definition.module, definition.file.parent_path()));
  const DatabaseSession session(database);
  const auto parameters = ReportParameters(definition, options);
  const std::unique_ptr<TzClientDataSet> rows = RunReportQuery(definition, parameters);
  BindColumns(definition, *rows);

  ProgressBar progress(stderr, !options.quiet && ProgressBar::StandardErrorIsTerminal(), "Printing");
  HostAnswers answers(options.stopAt, options.sectionFalse);
  DiscardingSink discard;
  AppPrinter printer(answers, progress, discard);
  TzrwReport report(*rows, printer);
  for (const auto& [name, value] : parameters) report.GetParams().SetValues(name, value);
  const ReportFields fields(report.GetParams(), *rows, definition.title, definition.amountFormat);
  std::optional<PagedLayout> layout;
  if (options.format != OutputFormat::None) printer.Attach(layout.emplace(definition, fields));

  {
    std::optional<TraceWriter> trace;
    if (options.trace) trace.emplace(*options.trace);
    const ObserverScope observing(trace ? &*trace : nullptr);
    module.Imprimir(&report);
    if (trace) trace->Flush();
  }
  progress.Finish();
  // A stopped run printed part of the report: nothing is written, so no part passes for the whole.
  if (const auto& stop = printer.StoppedAt()) {
    throw Exception(
        fmt::format("The run was stopped at row {} of {} at the user's request: no report was written.",
                    stop->position, stop->count));
  }
  if (layout) WriteOutput(layout->Finish(), definition, options);
}

}  // namespace zrw::app
