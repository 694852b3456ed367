// The layout's row columns resolved against the query's result before the module runs, so that a
// column the query does not return is told with its place in the definition rather than on some row.
#pragma once

#include "app/definition/report_definition.h"
#include "host/dataset.h"

namespace zrw::app {

// Binds the columns of every template of `definition` (the formats' settings included) to `rows`;
// raises Exception naming the file, the line, the template's place and the column.
void BindColumns(ReportDefinition& definition, TDataSet& rows);

}  // namespace zrw::app
