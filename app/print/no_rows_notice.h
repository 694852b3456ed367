// The notice on standard error that the report's query matched no row, with the values it was given.
#pragma once

#include "app/definition/parameter_values.h"
#include "app/definition/report_definition.h"

namespace zrw::app {

// Says which parameters the query used and the values they had ("no (value)" for one without).
void SayNoRows(const ReportDefinition& definition, const ParameterValues& parameters);

}  // namespace zrw::app
