// Reading and checking a run's inputs, in the order a fault is best told.
#include "app/print/run_inputs.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/i18n/messages.h"
#include "app/modules/module_loader.h"
#include "app/output/writable_path.h"
#include "runtime/default_database.h"

namespace zrw::app {
namespace {

// The format the options ask for: --format, else the output file's by its extension, else text (the
// first); `zrw check` writes no report.
const OutputFormat& ChosenFormat(const PrintOptions& options) {
  if (options.checkOnly) return NoOutputFormat();
  if (options.format) return *FindOutputFormat(*options.format);
  if (options.output) {
    if (const OutputFormat* owner = FormatOfFile(*options.output)) return *owner;
  }
  return OutputFormats().front();
}

// The output file's extension is the format's: a --format that another format's extension contradicts
// is refused, and so is, without --format, an extension no format owns (a file without one is text).
void CheckFormatFitsOutput(const OutputFormat& format, const PrintOptions& options) {
  if (!options.output || options.output->extension().empty()) return;
  const OutputFormat* owner = FormatOfFile(*options.output);
  const std::string file = options.output->string();
  const std::string extension = options.output->extension().string();
  if (options.format && owner != nullptr && owner != &format) {
    throw UsageError(Say("--format {0} contradicts the output file '{1}', whose extension '{2}' is that of {3}: "
                         "leave out --format to write {3}, or give -o a file ending in {4}.",
                         format.name, file, extension, owner->name,
                         Alternatives({format.extensions.begin(), format.extensions.end()})));
  }
  if (!options.format && owner == nullptr) {
    throw UsageError(Say("The output file '{}' ends in '{}', which is no format's extension: give it one of {}, "
                         "or choose the format with --format.",
                         file, extension, Alternatives(FormatExtensions())));
  }
}

// The output file goes with a format that writes one.
void CheckOutputOptions(const OutputFormat& format, const PrintOptions& options) {
  if (format.file == FileUse::Required && !options.output) {
    throw UsageError(Say("--format {} needs an output file: give -o FILE.", format.name));
  }
  if (format.file == FileUse::Refused && options.output) {
    throw UsageError(Say("--format {} writes no output: leave out -o.", format.name));
  }
}

// The files the run will write can be written, before the query and the module take their time.
void CheckWritable(const PrintOptions& options) {
  if (options.output) CheckOutputWritable(*options.output);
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

// Whether the run's parameter values meet every condition of `when`.
bool Holds(const std::vector<std::pair<std::string, std::string>>& when, const ParameterValues& parameters) {
  return std::all_of(when.begin(), when.end(), [&](const std::pair<std::string, std::string>& condition) {
    return std::any_of(parameters.begin(), parameters.end(), [&](const auto& parameter) {
      return SameName(parameter.first, condition.first) && parameter.second == condition.second;
    });
  });
}

// The sections of the variants that apply take the place of the plain ones, a later variant's winning.
void ApplyVariants(ReportDefinition& definition, const ParameterValues& parameters) {
  for (const SectionVariant& variant : definition.variants) {
    if (!Holds(variant.when, parameters)) continue;
    for (const auto& [section, layout] : variant.sections) {
      definition.sections.at(section) = layout;
      definition.sectionLines.at(section) = variant.sectionLines.at(section);
    }
  }
}

// The reconciliations whose conditions the run's parameter values meet.
std::vector<Reconciliation> ApplicableReconciliations(const ReportDefinition& definition,
                                                      const ParameterValues& parameters) {
  std::vector<Reconciliation> applicable;
  for (const Reconciliation& reconciliation : definition.reconciliations) {
    if (Holds(reconciliation.when, parameters)) applicable.push_back(reconciliation);
  }
  if (applicable.empty()) {
    throw UsageError(Say("{}: no reconciliation of the definition applies to these parameters: declare one with "
                         "[[reconcile]] (see docs/report-definition.md).",
                         definition.file.string()));
  }
  return applicable;
}

std::filesystem::path DatabasePath(const ReportDefinition& definition, const PrintOptions& options) {
  if (options.database) return *options.database;
  if (definition.database.empty()) {
    throw UsageError(Say("{}: the definition names no database: give 'database' in it or --db FILE.",
                         definition.file.string()));
  }
  return definition.database;
}

std::chrono::seconds StatementTimeout(const ReportDefinition& definition, const PrintOptions& options) {
  return options.statementTimeout.value_or(
      definition.statementTimeout.value_or(runtime::kDefaultStatementTimeout));
}

}  // namespace

RunInputs CheckedInputs(const PrintOptions& options) {
  RunInputs inputs;
  inputs.definition = LoadReportDefinition(options.definition, FormatTables());
  const ReportDefinition& definition = inputs.definition;
  inputs.format = &ChosenFormat(options);
  CheckOutputOptions(*inputs.format, options);
  inputs.parameters = RunParameterValues(definition, options.parameters);
  ApplyVariants(inputs.definition, inputs.parameters);
  CheckSectionRules(definition, options);
  if (options.check) inputs.reconciliations = ApplicableReconciliations(definition, inputs.parameters);
  inputs.database = DatabasePath(definition, options);
  inputs.module = DefinitionModuleLocation(definition.module, definition.file);
  CheckOutputsAreNoInputs(options, {{Tr("report definition"), definition.file},
                                    {Tr("database"), inputs.database},
                                    {Tr("module"), inputs.module}});
  CheckWritable(options);
  CheckFormatFitsOutput(*inputs.format, options);
  inputs.statementTimeout = StatementTimeout(definition, options);
  return inputs;
}

void CheckOutputWritable(const std::filesystem::path& output) {
  if (const auto reason = WhyNotWritable(output)) {
    throw UsageError(Say("Cannot write the output file '{}': {}. Give -o a file in a folder you can write.",
                         output.string(), *reason));
  }
}

}  // namespace zrw::app
