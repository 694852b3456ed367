// Printed amounts read back exactly, and database values rounded to the printed place, as the
// reconciliation compares them.
#include <gtest/gtest.h>

#include "app/layout/amount_text.h"

namespace zrw::app {
namespace {

constexpr const char* kPicture = "TR(11,2);AR;ED;FSM,JD;MP(99.999.999.99Z,ZZ)";

struct AmountCase {
  const char* text;
  const char* format;
  std::optional<std::int64_t> units;
  int decimals;
};

TEST(AmountText, ReadsWhatTheFormatsWrite) {
  const AmountCase cases[] = {
      {"0,00", kPicture, 0, 2},
      {"1.234.567,89", kPicture, 123456789, 2},
      {"-1.234.567,89", kPicture, -123456789, 2},
      {"  6,60 ", kPicture, 660, 2},
      {"12.345.678.901,23", kPicture, 1234567890123, 2},  // wider than the mask: written whole
      {"1234.5", "", 12345, 1},
      {"-3", "", -3, 0},
      {"1,234.50", "", std::nullopt, 0},   // no picture: ',' is no separator
      {"1.234,5,6", kPicture, std::nullopt, 0},
      {"12,3.4", kPicture, std::nullopt, 0},  // grouping after the decimal point
      {"", kPicture, std::nullopt, 0},
      {"-", kPicture, std::nullopt, 0},
      {"abc", kPicture, std::nullopt, 0},
      {"99999999999999999999,00", kPicture, std::nullopt, 0},
  };
  for (const AmountCase& amount : cases) {
    const auto read = ReadAmountText(amount.text, amount.format);
    ASSERT_EQ(read.has_value(), amount.units.has_value()) << amount.text;
    if (!read) continue;
    EXPECT_EQ(read->units, *amount.units) << amount.text;
    EXPECT_EQ(read->decimals, amount.decimals) << amount.text;
  }
}

TEST(AmountText, DatabaseValuesRoundHalfAwayFromZeroOnTheExactDouble) {
  EXPECT_EQ(RoundToUnits(0.125, 2), 13);
  EXPECT_EQ(RoundToUnits(-0.125, 2), -13);
  EXPECT_EQ(RoundToUnits(2.675, 2), 267);  // the double is 2.67499…
  EXPECT_EQ(RoundToUnits(1234567.891, 2), 123456789);
  EXPECT_EQ(RoundToUnits(5.0, 0), 5);
  EXPECT_EQ(RoundToUnits(1e300, 2), std::nullopt);
  EXPECT_EQ(RoundToUnits(std::numeric_limits<double>::quiet_NaN(), 2), std::nullopt);
}

}  // namespace
}  // namespace zrw::app
