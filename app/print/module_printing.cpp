// The module run on the report object, its prints handed to the sinks.
#include "app/print/module_printing.h"

#include <iostream>

#include "app/i18n/messages.h"
#include "app/trace/trace_writer.h"
#include "host/exception.h"
#include "runtime/host_call_observer.h"

namespace zrw::app {

// Wires one run together: the module prints through the report object into the printer, which the
// fields, the unlaid-section record, the figure recorder and the outputs are attached to. The
// members refer to one another, so their declaration order in the class is the order they must be
// built in. Callers go through Run, CheckFigures and Finish in that order; an exception from
// either of the first two keeps Finish from being reached.
ModulePrinting::ModulePrinting(const RunInputs& inputs, TDataSet& rows, const PrintOptions& options,
                               bool showProgress, bool noRows)
    : inputs_(inputs),
      options_(options),
      progress_(stderr, showProgress, Tr("Printing")),
      answers_(options.stopAt, options.sectionFalse,
               options.control != nullptr ? &options.control->StopRequest() : nullptr),
      printer_(answers_, progress_),
      report_(rows, printer_),
      reportFields_(report_.GetParams(), rows, inputs.definition.title, inputs.definition.amountFormat,
                    inputs.definition.noRowsParameters),
      ranAt_(RunMoment()),
      fields_(reportFields_, inputs.definition, inputs.parameters, ranAt_),
      unlaid_(inputs.definition),
      sinkInputs_{inputs.definition, fields_, rows, inputs.parameters, ranAt_, options.output, showProgress, noRows} {
  for (const auto& [name, value] : inputs.parameters) report_.GetParams().SetValues(name, value);
  printer_.Attach(fields_);
  printer_.Attach(unlaid_);
  if (options.control != nullptr) printer_.Attach(*options.control);
  if (options.check) printer_.Attach(recorder_.emplace(inputs.reconciliations, report_.GetParams(), rows));
  // A format without a maker adds no output here, yet the module still runs and its figures can
  // still be checked.
  if (inputs.format->make) outputs_.push_back(inputs.format->make(sinkInputs_));
  if (options.moreOutputs) {
    for (std::unique_ptr<OutputSink>& output : options.moreOutputs(sinkInputs_)) outputs_.push_back(std::move(output));
  }
  for (const std::unique_ptr<OutputSink>& output : outputs_) printer_.Attach(*output);
}

void ModulePrinting::Run(const ReportModule& module) {
  {
    // Only a traced run installs an observer: runs at once (zrw serve) never write the process's one.
    std::optional<TraceWriter> trace;
    // Declared after the trace writer, so it ends first, while the writer it points to still
    // exists.
    std::optional<runtime::HostCallObserverScope> observing;
    if (options_.trace) observing.emplace(&trace.emplace(*options_.trace));
    module.Imprimir(&report_);
    if (trace) trace->Flush();
  }
  // The bar is ended before the unlaid sections are told, as both write to standard error.
  progress_.Finish();
  unlaid_.Tell(std::cerr);
  // Tested after Tell, so a stopped run still reports its unlaid sections.
  if (const auto& stop = printer_.StoppedAt()) {
    throw Exception(Say("The run was stopped at row {} of {} at the user's request: no report was written.",
                        GroupedNumber(stop->position), GroupedNumber(stop->count)));
  }
}

// Differing figures raise inside Compare, so the unlaid sections decide the outcome only when all
// figures agree.
void ModulePrinting::CheckFigures(FigureCheck& check) const {
  if (!recorder_) return;
  check.Compare(inputs_.definition, *recorder_, options_.checkOnly, options_.reconciliationOut);
  if (!unlaid_.Any()) return;
  throw Exception(options_.checkOnly
                      ? Tr("The module printed sections that the definition does not lay out.")
                      : Tr("The module printed sections that the definition does not lay out: no report was written."));
}

void ModulePrinting::Finish() {
  // Outputs finish in the order they were added, the format's first; one that raises leaves those
  // after it unfinished.
  for (const std::unique_ptr<OutputSink>& output : outputs_) output->Finish();
}

}  // namespace zrw::app
