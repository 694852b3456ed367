// A workbook written with libxlsxwriter and handed over only once it is known whole.
//
// The library writes by file name, into a scratch file of the temporary folder that has no name (so no
// way out of the process leaves it behind); every call's result is checked, a write the library lets fail
// silently is caught from errno at once, and the closed archive is read back (workbook_archive.h) before it
// is copied out. Rows stream to the library's own temporary files (constant memory): each sheet takes
// its rows in ascending order.
#pragma once

#include <xlsxwriter.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/output/workbook_archive.h"
#include "app/output/xlsx_cell.h"

namespace zrw::app {

// `text` as a print header or footer shows it: its '&' doubled, cut at a character's end to `limit` bytes.
std::string HeaderFooterText(std::string_view text, std::size_t limit);

class XlsxWorkbook {
 public:
  using SheetIndex = std::size_t;

  // Raises Exception naming `shownAs` (the output file the user gave) when the workbook cannot be begun.
  explicit XlsxWorkbook(std::filesystem::path shownAs);
  // A workbook never written out is dropped, its temporary files with it.
  ~XlsxWorkbook();
  XlsxWorkbook(const XlsxWorkbook&) = delete;
  XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

  // Adds the sheet `name` (a valid sheet name no other sheet has, as the definition reader checks).
  SheetIndex AddSheet(const std::string& name);
  // Whether a sheet is named `name`, letter case aside.
  bool HasSheet(const std::string& name) const;

  // Writes `cell` (its text fits: CutToFit) at `row`, which is no row before the sheet's last.
  void Write(SheetIndex sheet, lxw_row_t row, lxw_col_t column, const XlsxCell& cell);
  // A heading: a bold text; `wrapped`, on as many lines as its column's width needs.
  void Heading(SheetIndex sheet, lxw_row_t row, lxw_col_t column, const std::string& text, bool wrapped = false);
  void SetColumnWidth(SheetIndex sheet, lxw_col_t column, double width);
  // Sets the height of `row` (in points), which is no row before the sheet's last.
  void SetRowHeight(SheetIndex sheet, lxw_row_t row, double height);
  // Prints the sheet landscape on A4, one page wide, `header` and `footer` (header and footer codes
  // such as &P, with any '&' of the report's own words doubled: HeaderFooterText) atop and below each
  // page, and its first row, when `repeatFirstRow`, atop each.
  void SetUpPrinting(SheetIndex sheet, const std::string& header, const std::string& footer, bool repeatFirstRow);
  // Keeps the first `rows` rows in sight as the sheet scrolls.
  void FreezeRows(SheetIndex sheet, lxw_row_t rows);
  void AutoFilter(SheetIndex sheet, lxw_row_t lastRow, lxw_col_t lastColumn);
  void SetCreated(std::time_t created);

  // Completes the workbook, reads it back and copies it into `out`; raises Exception with the system's
  // reason, or what was found amiss, when it is not whole.
  void WriteTo(std::ostream& out);

 private:
  struct ScratchCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  // Raises Exception unless `error` is LXW_NO_ERROR.
  void Check(lxw_error error);
  // Raises Exception when the library's last call failed to write (errno), which it leaves unreported.
  void FailOnWriteFailure() const;
  void CountRow(SheetIndex sheet, lxw_row_t row);
  [[noreturn]] void Fail(const std::string& reason) const;

  std::filesystem::path shownAs_;
  std::unique_ptr<std::FILE, ScratchCloser> scratch_;
  lxw_workbook* book_ = nullptr;
  std::vector<lxw_worksheet*> worksheets_;
  std::vector<WrittenSheet> written_;
  std::vector<lxw_row_t> lastRows_;  // per sheet: the last row that has a cell
  lxw_format* bold_ = nullptr;
  lxw_format* wrappedBold_ = nullptr;
  lxw_format* amount_ = nullptr;
  lxw_format* date_ = nullptr;
  lxw_format* dateTime_ = nullptr;
};

}  // namespace zrw::app
