// The XLSX format's settings, the definition's [xlsx] table:
//
//   [xlsx]        sheets = { N = "name" }       the XLSX sheet of each section it shows
//                   report_footer = "name"      ... and of the report footer (the grand total)
//                 labels = { FIELD = "label" }  the heading of a field's column ("row.NomeFunc", "C1")
//                 context = { N = "..." }       fields leading a section's sheet (its groups')
//                 split = { N = { field = "...", separator = " - ", labels = [...] } }
//                                               a field's text cut into columns of section N's sheet
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/definition/format_settings.h"
#include "app/definition/report_definition.h"
#include "app/layout/template.h"

namespace zrw::app {

// A field's printed text cut at a separator into columns, in place of the field's own column.
struct SheetSplit {
  std::string field;                // as a template writes it ("pTransfFunc")
  std::string separator;            // not empty
  std::vector<std::string> labels;  // the columns' headings: at least two
  int line = 0;                     // where it is in the file
};

// The report footer's sheet is keyed as a section of this number, which no module prints.
inline constexpr std::string_view kReportFooterSheetKey = "report_footer";

struct XlsxSettings : FormatSettings {
  std::map<int, std::string> sheets;          // section number (kReportFooterSection) -> sheet name
  std::map<std::string, std::string> labels;  // field ("row.COLUMN", a parameter) -> column heading
  std::map<int, Template> context;            // section number -> the fields leading its sheet
  std::map<int, int> contextLines;            // where each is in the file
  std::map<int, SheetSplit> splits;           // section number -> its sheet's split field

  void BindColumns(const ColumnBinder& bind) override;
  // A section whose sheet would have more columns than a sheet holds is refused, as are a report
  // footer's sheet without a report footer and a split of a field the section's sheet lacks.
  void Check(const ReportDefinition& definition) const override;

 private:
  void CheckSplit(const ReportDefinition& definition, const SectionLayout& sheet, const SheetSplit& split) const;
  void CheckColumnCount(const ReportDefinition& definition, const SectionLayout& sheet) const;
};

// The [xlsx] settings of `definition`, read with the formats' tables.
const XlsxSettings& XlsxSettingsOf(const ReportDefinition& definition);

}  // namespace zrw::app
