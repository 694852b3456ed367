// Variant values, exact decimals and the host's variant addition.
#include "host/variant.h"

#include <charconv>

#include "host/exception.h"
#include "port/compiler.h"
#include "runtime/date_text.h"
#include "runtime/text/number_text.h"
#include "runtime/text/messages.h"

namespace zrw::runtime {
namespace {

const char* KindName(VariantType type) {
  switch (type) {
    case VariantType::Null: return Tr("null");
    case VariantType::Integer: return Tr("integer");
    case VariantType::Double: return Tr("real");
    case VariantType::Decimal: return Tr("decimal");
    case VariantType::Text: return Tr("text");
    case VariantType::DateTime: return Tr("date and time");
  }
  // Reached only by a value outside the enumeration.
  return Tr("unknown");
}

[[noreturn]] void RaiseWrongKind(const Variant& value, VariantType wanted) {
  // Null has an empty text, so it is named by a word without quotes; the integer 12 appears as
  // '12'.
  const std::string shown = value.IsNull() ? std::string(Tr("null")) : "'" + value.ToString() + "'";
  throw Exception(Say("Value {0} is not of type {1}.", {shown, KindName(wanted)}));
}

// The value a typed accessor found, or the error naming the kind it wanted.
template <class T>
const T& Held(const T* value, const Variant& variant, VariantType wanted) {
  // A null pointer means that the variant holds another kind. The typed accessors therefore never
  // convert: AsDouble raises on an integer.
  if (value == nullptr) RaiseWrongKind(variant, wanted);
  return *value;
}

// The operand as it takes part in addition: numbers as they are, numeric text as its number.
Variant NumericOperand(const Variant& value) {
  switch (value.Type()) {
    case VariantType::Text:
      // Text without a number raises instead of counting as zero or being joined to the other
      // operand.
      if (auto number = NumericValueOfText(value.AsText())) return *std::move(number);
      RaiseNotNumeric(value.AsText());
    case VariantType::DateTime:
      RaiseNotNumeric(value.ToString());
    default:
      return value;
  }
}

// The addition deals with nulls and doubles first, so an operand that is not a decimal is read as
// an integer here. Widening it can itself raise when the integer is too large for a decimal.
Decimal AsDecimalOperand(const Variant& value) {
  return value.Type() == VariantType::Decimal ? value.AsDecimal() : Decimal::FromInteger(value.AsInteger());
}

[[noreturn]] void RaiseSumOverflow(const Variant& left, const Variant& right, const char* limit) {
  throw Exception(Say("The sum {0} + {1} exceeds {2}.", {left.ToString(), right.ToString(), limit}));
}

}  // namespace
}  // namespace zrw::runtime

using namespace zrw::runtime;

Decimal Decimal::Parse(std::string_view text) {
  // The two failures stay apart: text that is no plain number, and a number that a decimal cannot
  // hold.
  const auto number = ParsePlainNumber(text);
  if (!number) RaiseNotNumeric(text);
  const auto value = DecimalValue(*number);
  if (!value) throw Exception(Say("Value '{0}' exceeds the decimal precision.", {text}));
  return *value;
}

Decimal Decimal::FromInteger(std::int64_t value) {
  // The limit is divided instead of the value multiplied, so the product below is computed only
  // once it is known to fit.
  if (value > kMaxDecimalUnits / kScale || value < -(kMaxDecimalUnits / kScale)) {
    throw Exception(Say("Value '{0}' exceeds the decimal precision.", {IntegerText(value)}));
  }
  // Units count ten-thousandths, so 12 is stored as 120000.
  return Decimal{value * kScale};
}

// The nearest double to the exact value. Up to 2^53 units both the units and the scale are exact
// doubles, so one division rounds once where doubles are computed as doubles; beyond, converting the
// units would round a first time, and the exact decimal is read as text instead.
double Decimal::ToDouble() const noexcept {
  static_assert(kScale == 10'000, "the text's exponent is the scale's");
  constexpr std::int64_t kExactUnits = std::int64_t{1} << 53;
  if (zrw::port::kDoubleArithmeticRoundsOnce && units >= -kExactUnits && units <= kExactUnits) {
    return static_cast<double>(units) / static_cast<double>(kScale);
  }
  // Room enough: a 64-bit integer takes at most 19 digits and a sign, and the exponent adds three
  // characters. No terminator is needed, since the end is passed along.
  char text[32];
  char* end = std::to_chars(text, text + sizeof text, units).ptr;
  *end++ = 'e';
  *end++ = '-';
  *end++ = '4';
  double value = 0;
  // Reads units and exponent as one number, so rounding happens once; units of 12345 would be read
  // as 12345e-4, which is 1.2345.
  std::from_chars(text, end, value);
  return value;
}

std::string Decimal::ToString() const {
  // The negation is done unsigned because the smallest 64-bit integer has no positive signed
  // counterpart.
  const std::uint64_t magnitude = units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  // The sign comes from the units, as the whole part may be zero: units of -5000 print as -0.5.
  std::string text = units < 0 ? "-" : "";
  text += IntegerText(static_cast<std::int64_t>(magnitude / kScale));
  auto fraction = static_cast<int>(magnitude % kScale);
  if (fraction != 0) {
    char digits[5] = {'.', '0', '0', '0', '0'};
    // Filled from the right, so leading zeros of the fraction survive: units of 10050 leave a
    // fraction of 50, giving .0050, and the text ends as 1.005.
    for (int place = 4; place >= 1; --place, fraction /= 10) digits[place] = static_cast<char>('0' + fraction % 10);
    std::string_view shown(digits, 5);
    // The fraction is not zero here, so trimming stops at a digit and never leaves a bare point.
    text += shown.substr(0, shown.find_last_not_of('0') + 1);
  }
  return text;
}

std::int64_t Variant::AsInteger() const {
  return Held(std::get_if<std::int64_t>(&value_), *this, VariantType::Integer);
}
double Variant::AsDouble() const { return Held(std::get_if<double>(&value_), *this, VariantType::Double); }
Decimal Variant::AsDecimal() const {
  return Held(std::get_if<Decimal>(&value_), *this, VariantType::Decimal);
}
const std::string& Variant::AsText() const {
  return Held(std::get_if<std::string>(&value_), *this, VariantType::Text);
}
TDateTime Variant::AsDateTime() const {
  return Held(std::get_if<TDateTime>(&value_), *this, VariantType::DateTime);
}

// Converts where AsDouble demands the exact kind. Null and dates raise, and text must be a plain
// number.
double Variant::ToDouble() const {
  switch (Type()) {
    case VariantType::Null: throw Exception(Tr("Null value."));
    case VariantType::Integer: return static_cast<double>(AsInteger());
    case VariantType::Double: return AsDouble();
    case VariantType::Decimal: return AsDecimal().ToDouble();
    case VariantType::Text: {
      const auto number = ParsePlainNumber(AsText());
      if (!number) RaiseNotNumeric(AsText());
      return DoubleValue(*number);
    }
    case VariantType::DateTime: RaiseNotNumeric(ToString());
  }
  RaiseNotNumeric(ToString());
}

// Null gives an empty text, so it cannot be told from an empty string by this result.
std::string Variant::ToString() const {
  switch (Type()) {
    case VariantType::Null: return {};
    case VariantType::Integer: return IntegerText(AsInteger());
    case VariantType::Double: return DoubleText(AsDouble());
    case VariantType::Decimal: return AsDecimal().ToString();
    case VariantType::Text: return AsText();
    case VariantType::DateTime: return DateTimeText(AsDateTime());
  }
  return {};
}

Variant operator+(const Variant& left, const Variant& right) {
  // Tested before the operands are converted, so null plus a text that is no number gives null and
  // does not raise.
  if (left.IsNull() || right.IsNull()) return {};
  const Variant a = NumericOperand(left);
  const Variant b = NumericOperand(right);
  // One double operand makes the whole sum a double, even when the other is an exact decimal.
  if (a.Type() == VariantType::Double || b.Type() == VariantType::Double) return Variant(a.ToDouble() + b.ToDouble());
  if (a.Type() == VariantType::Integer && b.Type() == VariantType::Integer) {
    std::int64_t sum = 0;
    // Two integers stay integers; a sum out of range raises and is not widened to a decimal or
    // double.
    if (zrw::port::AddOverflows(a.AsInteger(), b.AsInteger(), sum)) RaiseSumOverflow(a, b, Tr("the range of integers"));
    return Variant(sum);
  }
  std::int64_t sum = 0;
  // Both sides are in the same units, so these add directly: 1.5 + 2 is 15000 + 20000 = 35000, or
  // 3.5. The overflow test comes first because the sum can be compared with the limits only if it
  // fitted.
  if (zrw::port::AddOverflows(AsDecimalOperand(a).units, AsDecimalOperand(b).units, sum) || sum > kMaxDecimalUnits ||
      sum < -kMaxDecimalUnits) {
    RaiseSumOverflow(a, b, Tr("the decimal precision"));
  }
  return Variant(Decimal{sum});
}
