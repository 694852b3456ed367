// What a printed value is in an XLSX cell: amounts are numbers read back exactly from their printed
// text, whole numbers numbers, dates dates, the rest texts. A number a double cannot hold exactly stays
// the text it was printed as, so no digit changes on its way into the sheet.
#pragma once

#include <string>
#include <string_view>

#include "host/variant.h"

namespace zrw::app {

struct XlsxCell {
  enum class Kind { Blank, Text, Integer, Amount, Date };
  Kind kind = Kind::Blank;
  double number = 0;                                       // Integer and Amount
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;  // Date
  std::string text;  // Text: as the outputs show it (app/layout/utf8.h)
};

// The most characters (UTF-16 units, as a spreadsheet counts them) a cell's text may have.
inline constexpr std::size_t kCellTextLimit = 32767;

// The cell for the printed `text` of a parameter field: a whole number, an amount in `amountFormat`
// ("1.234,56"), a date "dd/mm/yyyy" (with " hh:mm"), else the text itself; blank when empty.
XlsxCell ParameterCell(std::string_view text, std::string_view amountFormat);

// The cell for a column field whose value is `value`, printed as `text`: its type says what it is.
XlsxCell ColumnCell(const Variant& value, std::string_view text, std::string_view amountFormat);

// The cell of a text as it is, blank when empty.
XlsxCell TextCell(std::string_view text);

// How many characters the cell shows: its text's, or its number's or date's as the sheet formats them
// ("1,234.56", "dd/mm/yyyy").
std::size_t ShownWidth(const XlsxCell& cell);

// Cuts a Text cell longer than kCellTextLimit to that length, its last character '…'; true when it did.
bool CutToFit(XlsxCell& cell);

}  // namespace zrw::app
