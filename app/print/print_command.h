// `zrw print`: runs one report definition through its module and writes what it printed.
//
// The road: the inputs read and checked (the definition, the parameters, the files); the module loaded;
// the database opened and the report's query run with the report parameters bound by name (the
// database's figures of a checked run queried beside it); the layout's columns checked against the
// result; the module printing into the output of the chosen format (traced when asked); the printed
// figures reconciled; the output finished.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "app/print/print_options.h"

namespace zrw::app {

// Parses "NAME=VALUE" (the value may be empty or hold '='); raises UsageError.
std::pair<std::string, std::string> ParseParameterOverride(std::string_view text);

// Runs the report. Raises DefinitionError or UsageError (status 2) and Exception (status 1, also for a
// run the host stopped). The output file, when there is one, is written only when the run succeeded;
// the trace is kept and flushed in every case.
void RunPrint(PrintOptions options);

}  // namespace zrw::app
