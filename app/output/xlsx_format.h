// The XLSX format's settings, the definition's [xlsx] table:
//
//   [xlsx]        sheets = { N = "name" }       the XLSX sheet of each section it shows
//                 labels = { FIELD = "label" }  the heading of a field's column ("row.NomeFunc", "C1")
//                 context = { N = "..." }       fields leading a section's sheet (its groups')
#pragma once

#include <map>
#include <string>

#include "app/definition/format_settings.h"
#include "app/definition/report_definition.h"
#include "app/layout/template.h"

namespace zrw::app {

struct XlsxSettings : FormatSettings {
  std::map<int, std::string> sheets;          // section number -> sheet name
  std::map<std::string, std::string> labels;  // field ("row.COLUMN", a parameter) -> column heading
  std::map<int, Template> context;            // section number -> the fields leading its sheet
  std::map<int, int> contextLines;            // where each is in the file

  void BindColumns(const ColumnBinder& bind) override;
  // A section whose sheet would have more columns than a sheet holds is refused.
  void Check(const ReportDefinition& definition) const override;
};

// The [xlsx] settings of `definition`, read with the formats' tables.
const XlsxSettings& XlsxSettingsOf(const ReportDefinition& definition);

}  // namespace zrw::app
