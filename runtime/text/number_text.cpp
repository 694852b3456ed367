// Reading and writing numbers as text.
#include "runtime/text/number_text.h"

#include <charconv>
#include <limits>

#include "host/exception.h"
#include "runtime/text/messages.h"

namespace zrw::runtime {
namespace {

std::size_t CountDigits(std::string_view text, std::size_t from) noexcept {
  std::size_t end = from;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return end - from;
}

// Digits that are all zeros become an empty view, which AccumulateDigits leaves at its starting
// value.
std::string_view WithoutLeadingZeros(std::string_view digits) noexcept {
  const auto first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view{} : digits.substr(first);
}

std::string_view WithoutTrailingZeros(std::string_view digits) noexcept {
  const auto last = digits.find_last_not_of('0');
  return last == std::string_view::npos ? std::string_view{} : digits.substr(0, last + 1);
}

// Accumulates decimal digits into `value`; False when the result would pass `limit`.
bool AccumulateDigits(std::string_view digits, std::uint64_t limit, std::uint64_t& value) noexcept {
  for (const char c : digits) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, so `value` cannot wrap. With limit 127 and value 12, a 7 passes,
    // as (127 - 7) / 10 is 12, but an 8 fails, as 119 / 10 is 11.
    if (value > (limit - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return true;
}

}  // namespace

std::optional<PlainNumber> ParsePlainNumber(std::string_view text) noexcept {
  PlainNumber number;
  std::size_t position = 0;
  if (position < text.size() && (text[position] == '-' || text[position] == '+')) {
    number.negative = text[position] == '-';
    ++position;
  }
  const std::size_t integerCount = CountDigits(text, position);
  // At least one digit must come before the separator, so ".5", a lone sign and an empty text are
  // refused.
  if (integerCount == 0) return std::nullopt;
  // A view into `text`, so the result is usable only as long as the caller's characters are.
  number.integerDigits = text.substr(position, integerCount);
  position += integerCount;
  if (position == text.size()) return number;
  if (text[position] != '.' && text[position] != ',') return std::nullopt;
  ++position;
  const std::size_t fractionCount = CountDigits(text, position);
  // Refuses a separator with no digits after it, "12.", and anything after the fraction, as in
  // "1.234,5".
  if (fractionCount == 0 || position + fractionCount != text.size()) return std::nullopt;
  number.fractionDigits = text.substr(position, fractionCount);
  return number;
}

std::optional<std::int64_t> WholeValue(const PlainNumber& number) noexcept {
  if (!WithoutTrailingZeros(number.fractionDigits).empty()) return std::nullopt;
  // The negative side reaches one further, so -9223372036854775808 is accepted while the same
  // digits without the sign are not.
  const std::uint64_t limit =
      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (number.negative ? 1 : 0);
  std::uint64_t magnitude = 0;
  if (!AccumulateDigits(number.integerDigits, limit, magnitude)) return std::nullopt;
  // Negated while unsigned, because a magnitude of 2^63 has no positive int64 to negate.
  return number.negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

std::optional<Decimal> DecimalValue(const PlainNumber& number) noexcept {
  const std::string_view fraction = WithoutTrailingZeros(number.fractionDigits);
  // Counted after the trailing zeros are gone, so "1,50000" still qualifies.
  if (fraction.size() > 4) return std::nullopt;
  std::uint64_t units = 0;
  if (!AccumulateDigits(WithoutLeadingZeros(number.integerDigits), kMaxDecimalUnits, units)) return std::nullopt;
  if (!AccumulateDigits(fraction, kMaxDecimalUnits, units)) return std::nullopt;
  // Units are ten-thousandths. "12,5" has accumulated 125 by now, and three more places make it
  // 1250000. The limit is tested before each step, so an integer part of more than 14 significant
  // digits is refused.
  for (std::size_t place = fraction.size(); place < 4; ++place) {
    if (units > kMaxDecimalUnits / 10) return std::nullopt;
    units *= 10;
  }
  const auto signedUnits = static_cast<std::int64_t>(units);
  return Decimal{number.negative ? -signedUnits : signedUnits};
}

double DoubleValue(const PlainNumber& number) noexcept {
  // from_chars wants '.' and no '+': rebuild the digits in that form.
  std::string text;
  // The two extra characters are for the sign and the point.
  text.reserve(number.integerDigits.size() + number.fractionDigits.size() + 2);
  if (number.negative) text += '-';
  text += number.integerDigits;
  if (!number.fractionDigits.empty()) {
    text += '.';
    text += number.fractionDigits;
  }
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::optional<Variant> NumericValueOfText(std::string_view text) {
  const auto number = ParsePlainNumber(text);
  if (!number) return std::nullopt;
  // A written fraction, even of zeros, rules out the integer: "12" becomes an integer but "12,00"
  // a Decimal.
  if (const auto whole = WholeValue(*number); whole && number->fractionDigits.empty()) return Variant(*whole);
  // Too many places or digits for a Decimal, as in "0,12345", leaves the double below.
  if (const auto exact = DecimalValue(*number)) return Variant(*exact);
  return Variant(DoubleValue(*number));
}

std::string IntegerText(std::int64_t value) {
  // The longest int64 text is 20 characters with its sign, so the conversion cannot run out of
  // room.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string DoubleText(double value) {
  // Without a precision, to_chars writes the shortest text that reads back as the same double, at
  // most 24 characters.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

void RaiseNotNumeric(std::string_view text) {
  throw Exception(Say("Value '{0}' is not numeric.", {text}));
}

}  // namespace zrw::runtime
