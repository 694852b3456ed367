// Printed values read back into typed cells.
#include "app/output/xlsx_cell.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "app/layout/amount_text.h"
#include "app/layout/template.h"
#include "app/layout/utf8.h"

namespace zrw::app {
namespace {

constexpr int kMaxWholeDigits = 15;                        // a parameter's whole number, as a sheet shows it
constexpr std::int64_t kMaxExactWhole = 9007199254740992;  // 2^53: every whole number up to it is a double
constexpr std::int64_t kMaxExactUnits =
    999999999999999;  // 15 digits: any decimal of them reads back from a double
constexpr std::string_view kCutMark = "…";

bool IsWholeNumber(std::string_view text) {
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  if (digits.empty() || digits.size() > kMaxWholeDigits) return false;
  if (digits.size() > 1 && digits.front() == '0') return false;  // a code such as "007" stays a text
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "dd/mm/yyyy" or "dd/mm/yyyy hh:mm", as the layout writes dates.
bool ReadDate(std::string_view text, XlsxCell& cell) {
  int day = 0, month = 0, year = 0, hour = 0, minute = 0;
  char end = 0;
  const std::string copy(text);
  const int read =
      std::sscanf(copy.c_str(), "%2d/%2d/%4d %2d:%2d%c", &day, &month, &year, &hour, &minute, &end);
  const bool dateOnly = read == 3 && text.size() == 10;
  const bool withTime = read == 5 && text.size() == 16;
  if (!dateOnly && !withTime) return false;
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month),
                                         std::chrono::day(day)};
  if (!date.ok() || year < 1900 || hour > 23 || minute > 59) return false;
  cell.kind = XlsxCell::Kind::Date;
  cell.year = year;
  cell.month = month;
  cell.day = day;
  cell.hour = hour;
  cell.minute = minute;
  return true;
}

// An amount as printed, as the nearest number to its exact decimal value; its text where that number
// would show other digits.
XlsxCell AmountCell(const PrintedAmount& amount, std::string_view text) {
  if (amount.units > kMaxExactUnits || amount.units < -kMaxExactUnits) return TextCell(text);
  XlsxCell cell;
  cell.kind = XlsxCell::Kind::Amount;
  cell.number = static_cast<double>(amount.units) / std::pow(10.0, amount.decimals);
  return cell;
}

XlsxCell WholeCell(std::int64_t value, std::string_view text) {
  if (value > kMaxExactWhole || value < -kMaxExactWhole) return TextCell(text);
  XlsxCell cell;
  cell.kind = XlsxCell::Kind::Integer;
  cell.number = static_cast<double>(value);
  return cell;
}

// How many UTF-16 units the character a valid sequence of `length` bytes begins with takes.
std::size_t Utf16Units(std::size_t length) { return length == 4 ? 2 : 1; }

// The digits of the whole part of `magnitude` (at least one).
std::size_t WholeDigits(double magnitude) {
  std::size_t digits = 1;
  for (double next = 10; magnitude >= next; next *= 10) ++digits;
  return digits;
}

}  // namespace

XlsxCell TextCell(std::string_view text) {
  XlsxCell cell;
  if (text.empty()) return cell;
  cell.kind = XlsxCell::Kind::Text;
  cell.text = ShownValue(text);
  return cell;
}

XlsxCell ParameterCell(std::string_view text, std::string_view amountFormat) {
  if (text.empty()) return {};
  if (IsWholeNumber(text)) return WholeCell(std::stoll(std::string(text)), text);
  XlsxCell cell;
  if (ReadDate(text, cell)) return cell;
  // Decimals tell an amount from a code with leading zeros.
  if (const auto amount = ReadAmountText(text, amountFormat); amount && amount->decimals > 0) {
    return AmountCell(*amount, text);
  }
  return TextCell(text);
}

XlsxCell ColumnCell(const Variant& value, std::string_view text, std::string_view amountFormat) {
  if (text.empty()) return {};
  switch (value.Type()) {
    case VariantType::Double:
    case VariantType::Decimal: {
      const auto amount = ReadAmountText(text, amountFormat);
      return amount ? AmountCell(*amount, text) : TextCell(text);
    }
    case VariantType::DateTime: {
      XlsxCell cell;
      return ReadDate(text, cell) ? cell : TextCell(text);
    }
    case VariantType::Integer:
      return WholeCell(value.AsInteger(), text);
    default:
      return TextCell(text);
  }
}

std::size_t ShownWidth(const XlsxCell& cell) {
  switch (cell.kind) {
    case XlsxCell::Kind::Blank:
      return 0;
    case XlsxCell::Kind::Text:
      return DisplayWidth(cell.text);
    case XlsxCell::Kind::Integer:
      return (cell.number < 0 ? 1 : 0) + WholeDigits(std::fabs(cell.number));
    case XlsxCell::Kind::Amount: {
      const std::size_t whole = WholeDigits(std::round(std::fabs(cell.number) * 100) / 100);
      return (cell.number < 0 ? 1 : 0) + whole + (whole - 1) / 3 + 3;  // grouped, then ",00"
    }
    case XlsxCell::Kind::Date:
      return cell.hour != 0 || cell.minute != 0 ? 16 : 10;
  }
  return 0;
}

bool CutToFit(XlsxCell& cell) {
  if (cell.kind != XlsxCell::Kind::Text || cell.text.size() <= kCellTextLimit) return false;
  const std::size_t room = kCellTextLimit - 1;  // the mark is one unit
  std::size_t units = 0;
  std::size_t cutAt = 0;  // where the characters that leave room for the mark end
  for (std::size_t at = 0; at < cell.text.size();) {
    const std::size_t length =
        std::max<std::size_t>(ValidSequenceLength(std::string_view(cell.text).substr(at)), 1);
    units += Utf16Units(length);
    at += length;
    if (units <= room) cutAt = at;
  }
  if (units <= kCellTextLimit) return false;
  cell.text.resize(cutAt);
  cell.text += kCutMark;
  return true;
}

}  // namespace zrw::app
