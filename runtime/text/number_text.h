// Numbers as text: reading the plain decimal numbers that texts take part in arithmetic as, and writing
// integers and doubles the way Variant::ToString does. Shared by the variant, the dataset's fields and
// the SQLite loader so that every reader agrees on what a number is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/variant.h"

namespace zrw::runtime {

// '0' to '9', whatever the locale.
inline bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// The largest magnitude of a Decimal, in units: 18 significant digits.
inline constexpr std::int64_t kMaxDecimalUnits = 999'999'999'999'999'999;

// A plain decimal number: an optional sign, digits, and optionally '.' or ',' followed by digits
// ("12", "-12.5", "12,5"). No blanks, no exponent, no grouping.
struct PlainNumber {
  bool negative = false;
  std::string_view integerDigits;
  std::string_view fractionDigits;
};
std::optional<PlainNumber> ParsePlainNumber(std::string_view text) noexcept;

// The number when it is whole (no fraction, or a fraction of zeros) and fits 64 bits.
std::optional<std::int64_t> WholeValue(const PlainNumber& number) noexcept;
// The number exactly, when it has at most four decimal places and 18 significant digits.
std::optional<Decimal> DecimalValue(const PlainNumber& number) noexcept;
// The nearest double.
double DoubleValue(const PlainNumber& number) noexcept;

// The number a text stands for in arithmetic: an integer when whole, a decimal when exact in four
// places, a double otherwise; nullopt when the text is not a plain decimal number.
std::optional<Variant> NumericValueOfText(std::string_view text);

// Integers in decimal; doubles in shortest round-trip form with '.'.
std::string IntegerText(std::int64_t value);
std::string DoubleText(double value);

// "Valor '<text>' não é numérico."
[[noreturn]] void RaiseNotNumeric(std::string_view text);

}  // namespace zrw::runtime
