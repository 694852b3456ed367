// What a printed parameter becomes in an XLSX cell: the text read for what it is.
#include <gtest/gtest.h>

#include "app/output/xlsx_report.h"

namespace zrw::app::testing {
namespace {

constexpr const char* kAmountFormat = "TR(11,2);AR;ED;FSM,JD;MP(99.999.999.99Z,ZZ)";

struct CellCase {
  const char* name;
  const char* text;
  XlsxCell::Kind kind;
  double number;
};

void PrintTo(const CellCase& cell, std::ostream* out) { *out << cell.text; }

class ParameterCells : public ::testing::TestWithParam<CellCase> {};

TEST_P(ParameterCells, AreTypedByWhatThePrintedTextIs) {
  const XlsxCell cell = ParameterCell(GetParam().text, kAmountFormat);
  EXPECT_EQ(cell.kind, GetParam().kind);
  if (cell.kind == XlsxCell::Kind::Integer || cell.kind == XlsxCell::Kind::Amount) {
    EXPECT_DOUBLE_EQ(cell.number, GetParam().number);
  }
  if (cell.kind == XlsxCell::Kind::Text) {
    EXPECT_EQ(cell.text, GetParam().text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Printed, ParameterCells,
    ::testing::Values(CellCase{"Empty", "", XlsxCell::Kind::Blank, 0},
                      CellCase{"WholeNumber", "75", XlsxCell::Kind::Integer, 75},
                      CellCase{"NegativeWhole", "-3", XlsxCell::Kind::Integer, -3},
                      CellCase{"GroupedAmount", "1.227.123,00", XlsxCell::Kind::Amount, 1227123},
                      CellCase{"NegativeAmount", "-54,11", XlsxCell::Kind::Amount, -54.11},
                      CellCase{"PaddedAmount", "      239,61", XlsxCell::Kind::Amount, 239.61},
                      CellCase{"CodeWithLeadingZeros", "007", XlsxCell::Kind::Text, 0},
                      CellCase{"CodeAndName", "0 Própria", XlsxCell::Kind::Text, 0},
                      CellCase{"OrgUnit", "01.01 Financeiro", XlsxCell::Kind::Text, 0},
                      CellCase{"Month", "11/2026", XlsxCell::Kind::Text, 0},
                      CellCase{"TooLongForADouble", "12345678901234567890", XlsxCell::Kind::Text, 0},
                      // Fifteen digits read back from a double as they were; more may not.
                      CellCase{"FifteenDigitAmount", "9.999.999.999.999,99", XlsxCell::Kind::Amount, 9999999999999.99},
                      CellCase{"SixteenDigitAmount", "12.345.678.901.234,56", XlsxCell::Kind::Text, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParameterCells, ReadDatesWithAndWithoutTime) {
  const XlsxCell date = ParameterCell("07/09/2024", kAmountFormat);
  ASSERT_EQ(date.kind, XlsxCell::Kind::Date);
  EXPECT_EQ(date.year * 10000 + date.month * 100 + date.day, 20240907);
  const XlsxCell withTime = ParameterCell("31/12/2026 23:59", kAmountFormat);
  ASSERT_EQ(withTime.kind, XlsxCell::Kind::Date);
  EXPECT_EQ(withTime.hour * 100 + withTime.minute, 2359);
  EXPECT_EQ(ParameterCell("31/02/2026", kAmountFormat).kind, XlsxCell::Kind::Text);
}

struct WidthCase {
  const char* name;
  XlsxCell cell;
  std::size_t characters;  // as the sheet shows it: "-1,234,567.89"
};

void PrintTo(const WidthCase& width, std::ostream* out) { *out << width.name; }

XlsxCell NumberCell(XlsxCell::Kind kind, double number) {
  XlsxCell cell;
  cell.kind = kind;
  cell.number = number;
  return cell;
}

XlsxCell DateCell(int hour, int minute) {
  XlsxCell cell;
  cell.kind = XlsxCell::Kind::Date;
  cell.year = 2026;
  cell.month = 11;
  cell.day = 30;
  cell.hour = hour;
  cell.minute = minute;
  return cell;
}

class ShownWidths : public ::testing::TestWithParam<WidthCase> {};

TEST_P(ShownWidths, CountTheCharactersTheSheetShows) { EXPECT_EQ(ShownWidth(GetParam().cell), GetParam().characters); }

INSTANTIATE_TEST_SUITE_P(
    Cells, ShownWidths,
    ::testing::Values(WidthCase{"Blank", {}, 0},
                      WidthCase{"AccentedText", TextCell("Recursos Humanos à Ação"), 23},
                      WidthCase{"Zero", NumberCell(XlsxCell::Kind::Integer, 0), 1},
                      WidthCase{"NegativeWhole", NumberCell(XlsxCell::Kind::Integer, -148), 4},
                      WidthCase{"SmallAmount", NumberCell(XlsxCell::Kind::Amount, 0.5), 4},
                      WidthCase{"GroupedNegativeAmount", NumberCell(XlsxCell::Kind::Amount, -1234567.89), 13},
                      // Shown rounded: 999.995 is "1,000.00".
                      WidthCase{"AmountRoundedToAGroupMore", NumberCell(XlsxCell::Kind::Amount, 999.995), 8},
                      WidthCase{"Date", DateCell(0, 0), 10},
                      WidthCase{"DateAndTime", DateCell(14, 0), 16}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zrw::app::testing
