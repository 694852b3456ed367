// Variant addition across kinds, numeric text, and the errors of bad text and decimal overflow.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "host/dates.h"
#include "host/exception.h"
#include "host/variant.h"

namespace {

Decimal Dec(std::string_view text) { return Decimal::Parse(text); }

// expected carries a kind as well as a value: Variant(42) of the wrong kind would fail, since the
// result's kind is part of the rule under test.
struct SumCase {
  const char* name;
  Variant left;
  Variant right;
  Variant expected;
};
// Lets googletest print the case's name when a test fails, in place of the struct's bytes.
void PrintTo(const SumCase& c, std::ostream* out) { *out << c.name; }

class VariantSum : public testing::TestWithParam<SumCase> {};

TEST_P(VariantSum, FollowsTheHostsArithmetic) {
  const SumCase& c = GetParam();
  const Variant sum = c.left + c.right;
  // The kinds are compared on their own first, so a sum with the right number in the wrong kind
  // fails with a message that shows it.
  EXPECT_EQ(sum.Type(), c.expected.Type());
  EXPECT_EQ(sum, c.expected) << sum.ToString();
}

// Null wins before text is even read: null plus "abc" is null and no error. Text takes its kind
// from its form, so "12" counts as an integer and "12.5" or "12,5" as a decimal. A double on
// either side makes the sum a double, otherwise a decimal makes it a decimal: "-2,25" + 1 gives
// the decimal -1.25.
INSTANTIATE_TEST_SUITE_P(
    Kinds, VariantSum,
    testing::Values(SumCase{"NullWithInteger", Variant(), Variant(3), Variant()},
                    SumCase{"IntegerWithNull", Variant(3), Variant(), Variant()},
                    SumCase{"NullWithBadText", Variant(), Variant("abc"), Variant()},
                    SumCase{"IntegerPlusInteger", Variant(2), Variant(40), Variant(std::int64_t{42})},
                    SumCase{"IntegerPlusDecimal", Variant(2), Variant(Dec("0.5")), Variant(Dec("2.5"))},
                    SumCase{"DecimalPlusDecimalIsExact", Variant(Dec("0.1")), Variant(Dec("0.2")),
                            Variant(Dec("0.3"))},
                    SumCase{"DecimalPlusDoubleIsDouble", Variant(Dec("0.5")), Variant(0.25), Variant(0.75)},
                    SumCase{"IntegerPlusDouble", Variant(1), Variant(0.5), Variant(1.5)},
                    SumCase{"TextWithPoint", Variant("12.5"), Variant(1), Variant(Dec("13.5"))},
                    SumCase{"TextWithComma", Variant("12,5"), Variant(1), Variant(Dec("13.5"))},
                    SumCase{"WholeTextIsInteger", Variant("12"), Variant(1), Variant(std::int64_t{13})},
                    SumCase{"NegativeText", Variant("-2,25"), Variant(Dec("1")), Variant(Dec("-1.25"))},
                    SumCase{"TextPlusDouble", Variant("1,5"), Variant(0.25), Variant(1.75)}),
    [](const testing::TestParamInfo<SumCase>& info) { return std::string(info.param.name); });

struct ErrorCase {
  const char* name;
  Variant left;
  Variant right;
  const char* message;
};
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class VariantSumError : public testing::TestWithParam<ErrorCase> {};

TEST_P(VariantSumError, RaisesNamingTheValue) {
  const ErrorCase& c = GetParam();
  // Caught by hand instead of with EXPECT_THROW because the message itself is compared; FAIL
  // covers the case where nothing is thrown.
  try {
    (void)(c.left + c.right);
    FAIL() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), c.message);
  }
}

// Numeric text is strict: a leading blank, a thousands point and an exponent are all refused, and
// empty text is an error rather than zero. A date is not turned into a number either, and its
// message shows no time because it stands at midnight.
INSTANTIATE_TEST_SUITE_P(
    Errors, VariantSumError,
    testing::Values(ErrorCase{"Word", Variant("abc"), Variant(1), "Value 'abc' is not numeric."},
                    ErrorCase{"EmptyText", Variant(1), Variant(""), "Value '' is not numeric."},
                    ErrorCase{"Blanks", Variant(" 12"), Variant(1), "Value ' 12' is not numeric."},
                    ErrorCase{"Grouped", Variant("1.234,5"), Variant(1), "Value '1.234,5' is not numeric."},
                    ErrorCase{"Exponent", Variant("1e5"), Variant(1), "Value '1e5' is not numeric."},
                    ErrorCase{"DateTime", Variant(EncodeDateTime(2024, 3, 1)), Variant(1),
                              "Value '2024-03-01' is not numeric."}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST(VariantSum, DecimalOverflowIsAnErrorNeverAWrap) {
  // This is 18 nines when counted in units of 0.0001. One more unit gives 10^18, which a 64-bit
  // integer still holds, so the error must come from the decimal's own limit and not from the
  // integer wrapping.
  const Variant largest(Dec("99999999999999.9999"));
  EXPECT_THROW((void)(largest + Variant(Dec("0.0001"))), Exception);
  EXPECT_THROW((void)(Variant(Dec("-99999999999999.9999")) + Variant(Dec("-0.0001"))), Exception);
  EXPECT_EQ(largest + Variant(Dec("-0.0001")), Variant(Dec("99999999999999.9998")));
}

TEST(VariantSum, IntegerOverflowIsAnError) {
  // The largest 64-bit integer plus 1 must raise; the sum does not move on to a decimal or a
  // double.
  EXPECT_THROW((void)(Variant(std::numeric_limits<std::int64_t>::max()) + Variant(1)), Exception);
}

TEST(VariantSum, AnIntegerTooLargeForADecimalIsAnError) {
  // The integer has 19 digits, while a decimal holds 14 before the point, so turning it into a
  // decimal has to fail before anything is added.
  EXPECT_THROW((void)(Variant(std::numeric_limits<std::int64_t>::max()) + Variant(Dec("1"))), Exception);
}

TEST(DecimalParse, KeepsFourPlacesExactlyAndRefusesMore) {
  // units counts ten-thousandths: 1234.5678 is 12345678 units, and -0,0001 is -1.
  EXPECT_EQ(Dec("1234.5678").units, 12345678);
  EXPECT_EQ(Dec("-0,0001").units, -1);
  EXPECT_EQ(Dec("7.50000").units, 75000);  // trailing zeros are not precision
  try {
    Dec("0.00001");
    FAIL() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Value '0.00001' exceeds the decimal precision.");
  }
  // Sixteen digits before the point exceed the fourteen that fit, so parsing checks the size as
  // well as the places.
  EXPECT_THROW(Dec("1000000000000000"), Exception);
}

TEST(VariantText, WritesEachKindInTheHostsForm) {
  // Decimals drop trailing zeros, so -12.50 is written -12.5. A date at midnight is written with
  // no time, and null gives an empty text.
  const std::vector<std::pair<Variant, std::string>> cases = {
      {Variant(), ""},
      {Variant(-12), "-12"},
      {Variant(0.1), "0.1"},
      {Variant(Dec("-12.50")), "-12.5"},
      {Variant(Dec("0.0001")), "0.0001"},
      {Variant("texto"), "texto"},
      {Variant(EncodeDateTime(2024, 2, 29)), "2024-02-29"},
      {Variant(EncodeDateTime(2024, 2, 29, 13, 5, 9)), "2024-02-29 13:05:09"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(value.ToString(), text);
}

TEST(VariantToDouble, NullIsAnError) {
  // Null must raise here and not pass as 0, whereas in a sum it is accepted and makes the result
  // null.
  try {
    (void)Variant().ToDouble();
    FAIL() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Null value.");
  }
  EXPECT_DOUBLE_EQ(Variant("2,5").ToDouble(), 2.5);
}

// The nearest double to a decimal's exact value, the references worked out in exact rational
// arithmetic. Beyond 2^53 units, converting the units first and dividing them after rounds twice and
// misses the nearest double in each of the cases marked so.
struct NearestDoubleCase {
  // The text is parsed by the test and also names the case in failures; nearest is mostly given in
  // hexadecimal, which states the double's bits with no rounding of its own.
  const char* decimal;
  double nearest;
};
void PrintTo(const NearestDoubleCase& c, std::ostream* out) { *out << c.decimal; }

class DecimalToDouble : public testing::TestWithParam<NearestDoubleCase> {};

TEST_P(DecimalToDouble, IsTheNearestDouble) {
  // Compared with EXPECT_EQ, since a tolerance would accept the neighbouring double that this test
  // is meant to catch. The line after it checks that going through Variant gives the same result.
  EXPECT_EQ(Dec(GetParam().decimal).ToDouble(), GetParam().nearest) << GetParam().decimal;
  EXPECT_EQ(Variant(Dec(GetParam().decimal)).ToDouble(), GetParam().nearest) << GetParam().decimal;
}

// Take 900719925474.0995, which is 2^53 + 3 units. No double holds that count, so converting it
// first rounds it to 2^53 + 4, and dividing then gives the double nearest to .0996, one step too
// high. Doubles of this size lie about 0.00012 apart, which is also why .0992 and .0993 share one.
INSTANTIATE_TEST_SUITE_P(
    Values, DecimalToDouble,
    testing::Values(NearestDoubleCase{"0.1", 0.1}, NearestDoubleCase{"-1234.5678", -1234.5678},
                    NearestDoubleCase{"900719925474.0992", 0x1.a36e2eb1c432dp+39},    // 2^53 units
                    NearestDoubleCase{"900719925474.0993", 0x1.a36e2eb1c432dp+39},    // 2^53 + 1
                    NearestDoubleCase{"900719925474.0995", 0x1.a36e2eb1c432fp+39},    // missed
                    NearestDoubleCase{"-900719925474.0995", -0x1.a36e2eb1c432fp+39},  // missed
                    NearestDoubleCase{"66516810355578.9", 0x1.e3f936d29bd73p+45},     // missed
                    NearestDoubleCase{"16383563241905.06", 0x1.dcd30ef33621fp+43},    // missed
                    NearestDoubleCase{"81642301074169.196", 0x1.2903516aabe4dp+46},   // missed
                    NearestDoubleCase{"79530277849252.8688", 0x1.215457d722938p+46},  // missed
                    NearestDoubleCase{"12345678901234.005", 0x1.674e79c5fe403p+43},   // missed
                    NearestDoubleCase{"99999999999999.9999", 0x1.6bcc41e900000p+46}));

TEST(VariantEquality, NeedsTheSameKind) {
  // The number is the same but the kinds are integer and double, so equality does not convert as
  // addition does.
  EXPECT_NE(Variant(1), Variant(1.0));
  EXPECT_NE(Variant(1), Variant("1"));
  EXPECT_EQ(Variant(), Variant());
  // Both texts parse to 15000 units, so the number of zeros written makes no difference.
  EXPECT_EQ(Variant(Dec("1.5")), Variant(Dec("1.50")));
}

}  // namespace
