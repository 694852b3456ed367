// The XLSX output: a workbook with a sheet per kind of printed section the definition names
// (its settings' `sheets`; every section when it names none), and the report footer's when it names
// one, one row per print that shows any of the section's fields, and one column per field of the
// section's context (`context`) and template, headed by its label (a split field, `split`, one per
// part). A sheet no print fills is left out; a column is as wide as its widest value or heading word
// (capped), and every sheet prints landscape, one page wide, under its heading row, with the title
// atop each page and "page N of M" below, in the report's language. Cells are typed: amounts are numbers read back exactly from their printed text, whole
// numbers numbers, dates dates, the rest texts (xlsx_cell.h). A sheet that reaches the rows a sheet
// holds goes on in continuation sheets ("Funcionários (2)") under the same headings; a text longer than
// a cell holds is cut, ending in '…'; zrw says both. A first sheet gives the title, the parameters used and
// the moment of the run (also the workbook's creation date, so a repeated run writes the same file).
// Rows stream to disk as they are printed (constant memory), so a large report needs no more memory
// than a small one.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/definition/parameter_values.h"
#include "app/definition/report_definition.h"
#include "app/i18n/report_language.h"
#include "app/layout/template.h"
#include "app/output/xlsx_cell.h"
#include "app/output/xlsx_format.h"
#include "app/run/report_printer.h"
#include "host/dataset.h"

namespace zrw::app {

class XlsxWorkbook;

// The columns a sheet holds.
inline constexpr std::size_t kSheetColumns = 16384;

// The sheets of the sections, by section: those `settings` names; without any, a sheet for every
// section and the report footer ("Section N", "Report footer" in the report's language), so no printed
// line is left out.
std::map<int, std::string> SheetNames(const ReportDefinition& definition, const XlsxSettings& settings);

// The template of `section` (kReportFooterSection: the report footer's); null when there is none.
const Template* SheetLayout(const ReportDefinition& definition, int section);

// The fields of the sheet of `section`, whose template is `layout`: those of its context, then its
// template's, each once.
std::vector<TemplateField> SheetFields(const XlsxSettings& settings, int section, const Template& layout);

// How many columns the sheet of `section` has: one per field, a split field's one per part.
std::size_t SheetColumnCount(const XlsxSettings& settings, int section, const Template& layout);

class XlsxReport : public SectionSink {
 public:
  // Begins the workbook and writes its first sheet, dated `ranAt`. `definition` and `settings` (columns
  // bound), `fields` and `rows` must outlive the report. Raises Exception naming `shownAs` (the output
  // file the user gave) when the workbook cannot be written.
  XlsxReport(const ReportDefinition& definition, const XlsxSettings& settings, const FieldSource& fields,
             TDataSet& rows,
             const ParameterValues& parameters, std::chrono::system_clock::time_point ranAt,
             const std::filesystem::path& shownAs);
  ~XlsxReport() override;
  XlsxReport(const XlsxReport&) = delete;
  XlsxReport& operator=(const XlsxReport&) = delete;

  // A section without a sheet is left out; a print that shows nothing of its own is no row.
  void Print(int section) override;
  void PageEnd() override {}
  void Progress(int, int) override {}

  // Completes the workbook and writes it into `out`, then says on standard error which sheets went on
  // in continuation sheets and which columns had texts cut; raises Exception when it cannot be written.
  void Finish(std::ostream& out);

 private:
  struct Sheet;

  // Writes the row of a print of `section` on its sheet, begun with its first row.
  void AddRow(int section);
  std::optional<std::vector<XlsxCell>> RowCells(const Sheet& sheet) const;
  void BeginPart(Sheet& sheet);
  void EndPart(const Sheet& sheet);
  std::string ContinuationName(const std::string& name) const;
  void SayWhatDidNotFit() const;

  ReportLanguage words_;
  std::string printHeader_;
  std::string printFooter_;
  std::unique_ptr<XlsxWorkbook> workbook_;
  std::map<int, Sheet> sheets_;
  const FieldSource& fields_;
  TDataSet& rows_;
  std::string amountFormat_;
  std::map<std::pair<std::string, std::string>, std::size_t> cut_;  // (sheet, column's heading) -> texts cut
};

}  // namespace zrw::app
