// The XLSX output: a workbook with a sheet per kind of printed section the definition names
// (its settings' `sheets`; every section when it names none), one row per print that shows any of the
// section's fields, and one column per field of the section's context (`context`) and template, headed
// by its label. Cells are typed: amounts are numbers read back exactly from their printed text, whole
// numbers numbers, dates dates, the rest texts. A first sheet gives the title, the parameters used and
// the moment of the run (also the workbook's creation date, so a repeated run writes the same file).
// Rows stream to disk as they are printed (constant memory), so a large report needs no more memory
// than a small one.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/definition/parameter_values.h"
#include "app/definition/report_definition.h"
#include "app/layout/template.h"
#include "app/output/xlsx_format.h"
#include "app/run/report_printer.h"
#include "host/dataset.h"

namespace zrw::app {

// What a printed value is in a cell.
struct XlsxCell {
  enum class Kind { Blank, Text, Integer, Amount, Date };
  Kind kind = Kind::Blank;
  double number = 0;  // Integer and Amount
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;  // Date
  std::string text;   // Text
};

// The cell for the printed `text` of a parameter field: a whole number, an amount in `amountFormat`
// ("1.234,56"), a date "dd/mm/yyyy" (with " hh:mm"), else the text itself; blank when empty.
XlsxCell ParameterCell(std::string_view text, std::string_view amountFormat);

class XlsxReport : public SectionSink {
 public:
  // Opens the workbook at `file` and writes its first sheet, dated `ranAt`. `definition` and `settings`
  // (columns bound), `fields` and `rows` must outlive the report. Raises Exception naming `shownAs` (the
  // file the user gave, which `file` will replace) when the file cannot be written.
  XlsxReport(const ReportDefinition& definition, const XlsxSettings& settings, const FieldSource& fields,
             TDataSet& rows,
             const ParameterValues& parameters, std::chrono::system_clock::time_point ranAt,
             const std::filesystem::path& file, const std::filesystem::path& shownAs);
  ~XlsxReport() override;
  XlsxReport(const XlsxReport&) = delete;
  XlsxReport& operator=(const XlsxReport&) = delete;

  // A section without a sheet is left out.
  void Print(int section) override;
  void PageEnd() override {}
  void Progress(int, int) override {}

  // Completes the workbook; raises Exception when it cannot be written.
  void Finish();

 private:
  class Workbook;
  struct Sheet;
  std::unique_ptr<Workbook> workbook_;
  std::map<int, Sheet> sheets_;
  const FieldSource& fields_;
  TDataSet& rows_;
  std::string amountFormat_;
};

}  // namespace zrw::app
