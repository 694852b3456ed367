// zFormatStr with the module's amount format and its errors.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <iomanip>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>

#include "host/exception.h"
#include "host/format.h"
#include "tests/support/case_name.h"

namespace {

constexpr const char* kAmount = "TR(11,2);AR;ED;FSM,JD;MP(99.999.999.99Z,ZZ)";

struct AmountCase {
  double value;
  const char* text;
};
void PrintTo(const AmountCase& c, std::ostream* out) { *out << std::setprecision(17) << c.value; }

// The value's shortest text without exponent as a test name: -1234567.891 is Minus1234567_891.
std::string ValueName(const testing::TestParamInfo<AmountCase>& info) {
  char text[400];  // the largest double has 309 digits
  const char* end = std::to_chars(text, text + sizeof text, info.param.value, std::chars_format::fixed).ptr;
  return zrw::tests::TextCaseName(std::string_view(text, end - text));
}

class AmountFormat : public testing::TestWithParam<AmountCase> {};

TEST_P(AmountFormat, WritesTheAmountText) {
  EXPECT_EQ(zFormatStr(kAmount, GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, AmountFormat,
    testing::Values(AmountCase{0, "0,00"}, AmountCase{6.6, "6,60"}, AmountCase{-1234567.891, "-1.234.567,89"},
                    AmountCase{0.125, "0,13"}, AmountCase{2.675, "2,67"},  // 2.675 is 2.67499... as a double
                    AmountCase{-0.125, "-0,13"}, AmountCase{-0.004, "0,00"}, AmountCase{-0.0, "0,00"},
                    AmountCase{-0.005, "-0,01"},  // -0.005 is -0.005000000000000000104... as a double
                    AmountCase{0.005, "0,01"}, AmountCase{999.995, "1.000,00"}, AmountCase{999.994, "999,99"},
                    AmountCase{1000, "1.000,00"}, AmountCase{100, "100,00"},
                    AmountCase{-100000, "-100.000,00"}, AmountCase{99999999999.99, "99.999.999.999,99"},
                    // An integer part longer than the mask is written whole.
                    AmountCase{123456789012345.0, "123.456.789.012.345,00"},
                    AmountCase{1e20, "100.000.000.000.000.000.000,00"},
                    AmountCase{-1e20, "-100.000.000.000.000.000.000,00"}),
    ValueName);

struct LayoutCase {
  const char* name;
  const char* format;
  double value;
  const char* text;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class ExactScaling : public testing::TestWithParam<LayoutCase> {};

TEST_P(ExactScaling, RoundsAndCutsTheDoublesExactValue) {
  EXPECT_EQ(zFormatStr(GetParam().format, GetParam().value), GetParam().text);
}

// Up to three decimals a value with a fraction is scaled in 64 bits, beyond in 128: halves, the values
// beside them, the smallest and largest fractions, whole numbers and four decimals, with and without AR.
INSTANTIATE_TEST_SUITE_P(
    Edges, ExactScaling,
    testing::Values(
        LayoutCase{"PowerOfTwoUnderAHalf", "TR(11,3);AR;ED", std::ldexp(1.0, -11), "0,000"},
        // 0.0005 is 0.000500000000000000010...
        LayoutCase{"HalfJustAbove", "TR(11,3);AR;ED", 0.0005, "0,001"},
        LayoutCase{"HalfJustBelow", "TR(11,3);AR;ED", std::nextafter(0.0005, 0.0), "0,000"},
        LayoutCase{"TinyNegative", "TR(11,3);AR;ED", -std::ldexp(1.0, -64), "0,000"},
        LayoutCase{"LargestHalfRounded", "TR(11,3);AR;ED", 4503599627370495.5, "4503599627370495,500"},
        LayoutCase{"LargestHalfCut", "TR(11,3);ED", 4503599627370495.5, "4503599627370495,500"},
        LayoutCase{"HalfToWhole", "TR(11,0);AR;ED", 2.5, "3"},
        LayoutCase{"NegativeHalfToWhole", "TR(11,0);AR;ED", -0.5, "1-"},
        LayoutCase{"AlmostOneCut", "TR(11,0);ED", 0.999999, "0"},
        LayoutCase{"HalfATenth", "TR(11,1);AR;ED", 0.05, "0,1"},
        LayoutCase{"NegativeCutToZero", "TR(11,1);ED", -0.0625, "0,0"},
        LayoutCase{"SmallestDouble", "TR(11,2);AR;ED", std::numeric_limits<double>::denorm_min(), "0,00"},
        LayoutCase{"LargestExactInteger", "TR(11,2);AR;ED", 9007199254740991.0, "9007199254740991,00"},
        LayoutCase{"HalfATenThousandth", "TR(11,4);AR;ED", 0.00005, "0,0001"},
        LayoutCase{"FourPlacesBelowHalf", "TR(11,4);AR;ED", 1234.56785, "1234,5678"}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(AmountFormat, TheLargestDoubleIsWrittenWhole) {
  const std::string text = zFormatStr(kAmount, std::numeric_limits<double>::max());
  EXPECT_EQ(text.substr(0, 8), "179.769.");
  EXPECT_EQ(text.substr(text.size() - 3), ",00");
  EXPECT_EQ(text.size(), 309 + 102 + 3);  // 309 digits, a point per group of three after the first, ",00"
}

TEST(AmountFormat, NotANumberOrInfinityIsAnError) {
  for (const double value :
       {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    try {
      zFormatStr(kAmount, value);
      FAIL() << "no error for " << value;
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), "Invalid value for formatting.");
    }
  }
}

TEST(AmountFormat, AnUnknownOrMalformedDirectiveIsAnError) {
  for (const char* format : {"TR(11,2);XX", "TR(11;2)", "MP(99.9A,ZZ)", "TR(11,2", "AR;;ED"}) {
    try {
      zFormatStr(format, 1);
      FAIL() << "no error for " << format;
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), "Invalid format: '" + std::string(format) + "'.");
    }
  }
}

TEST(AmountFormat, WithoutRoundingTheValueIsCut) {
  EXPECT_EQ(zFormatStr("TR(11,2);ED;FSM;MP(99.999.999.99Z,ZZ)", 0.129), "0,12");
  EXPECT_EQ(zFormatStr("TR(11,2);ED;FSM;MP(99.999.999.99Z,ZZ)", -1.999), "-1,99");
}

TEST(AmountFormat, WithoutEditTheIntegerPartIsNotGrouped) {
  EXPECT_EQ(zFormatStr("TR(11,2);AR;FSM;MP(99.999.999.99Z,ZZ)", 1234567.5), "1234567,50");
}

}  // namespace
