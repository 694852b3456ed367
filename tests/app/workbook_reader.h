// An XLSX workbook as the tests read it: its sheets in order, each with its rows of cells (the text of
// an inline string, the value of a number as written), its autofilter's range and its columns' widths.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zrw::app::testing {

struct WorkbookCell {
  std::string value;    // empty for a cell the row lacks
  bool isText = false;  // an inline string, else a number (or a date's serial number)
};

struct WorkbookSheet {
  std::string name;
  std::vector<std::vector<WorkbookCell>> rows;  // each row's cells by column from A, rows in order
  std::string autoFilter;                       // "A1:C3", empty without one
  std::vector<double> widths;                   // each column's width by column from A, 0 where unset

  // The values of column `column` (from 0), heading included.
  std::vector<std::string> Column(std::size_t column) const;
};

// The sheets of the workbook `file`; throws std::runtime_error when it is no well-formed workbook.
std::vector<WorkbookSheet> ReadWorkbook(const std::filesystem::path& file);

// The names of `sheets`, in order.
std::vector<std::string> SheetNames(const std::vector<WorkbookSheet>& sheets);

}  // namespace zrw::app::testing
