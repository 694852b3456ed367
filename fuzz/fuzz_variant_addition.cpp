// Variant addition on any two values: null, 64-bit integers, doubles (any bit pattern), decimals
// (read from text, as the runtime makes them), texts and date-times. Either a sum or the runtime's
// Exception; the sum does not depend on the order of the operands, null with anything is null, and
// integer and decimal sums are exact in the kind the rules give.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "host/dates.h"
#include "host/exception.h"
#include "host/variant.h"

namespace {

enum class Kind { Null, Integer, Double, Decimal, Text, DateTime, kMaxValue = DateTime };

Variant DecimalFrom(FuzzedDataProvider& input) {
  try {
    return Decimal::Parse(input.ConsumeRandomLengthString(40));
  } catch (const Exception&) {
    return Decimal{
        input.ConsumeIntegralInRange<std::int64_t>(-999'999'999'999'999'999, 999'999'999'999'999'999)};
  }
}

Variant DateTimeFrom(FuzzedDataProvider& input) {
  try {
    return EncodeDateTime(input.ConsumeIntegralInRange(1, 9999), input.ConsumeIntegralInRange(1, 12),
                          input.ConsumeIntegralInRange(1, 31), input.ConsumeIntegralInRange(0, 23),
                          input.ConsumeIntegralInRange(0, 59), input.ConsumeIntegralInRange(0, 59),
                          input.ConsumeIntegralInRange(0, 999));
  } catch (const Exception&) {
    return {};
  }
}

Variant ValueFrom(FuzzedDataProvider& input) {
  switch (input.ConsumeEnum<Kind>()) {
    case Kind::Null:
      return {};
    case Kind::Integer:
      return input.ConsumeIntegral<std::int64_t>();
    case Kind::Double: {
      const auto bits = input.ConsumeIntegral<std::uint64_t>();
      double value = 0;
      static_assert(sizeof value == sizeof bits);
      __builtin_memcpy(&value, &bits, sizeof value);
      return value;
    }
    case Kind::Decimal:
      return DecimalFrom(input);
    case Kind::Text:
      return input.ConsumeRandomLengthString(64);
    case Kind::DateTime:
      return DateTimeFrom(input);
  }
  return {};
}

std::optional<Variant> Sum(const Variant& left, const Variant& right) {
  try {
    return left + right;
  } catch (const Exception&) {
    return std::nullopt;
  }
}

void Check(bool condition) {
  if (!condition) std::abort();
}

bool SameSum(const Variant& a, const Variant& b) {
  if (a.Type() == VariantType::Double && b.Type() == VariantType::Double) {
    return a.AsDouble() == b.AsDouble() || (std::isnan(a.AsDouble()) && std::isnan(b.AsDouble()));
  }
  return a == b;
}

bool IsNumber(const Variant& value) {
  return value.Type() == VariantType::Integer || value.Type() == VariantType::Double ||
         value.Type() == VariantType::Decimal;
}

constexpr std::int64_t kMaxDecimalUnits = 999'999'999'999'999'999;

// An integer or decimal operand in decimal units; nullopt for an integer that no decimal holds.
std::optional<__int128> Units(const Variant& value) {
  if (value.Type() == VariantType::Decimal) return value.AsDecimal().units;
  const __int128 units = static_cast<__int128>(value.AsInteger()) * Decimal::kScale;
  if (units > kMaxDecimalUnits || units < -kMaxDecimalUnits) return std::nullopt;
  return units;
}

// The kinds and exact values of sums of two numbers.
void CheckNumberSum(const Variant& left, const Variant& right, const std::optional<Variant>& sum) {
  const bool anyDouble = left.Type() == VariantType::Double || right.Type() == VariantType::Double;
  const bool bothIntegers = left.Type() == VariantType::Integer && right.Type() == VariantType::Integer;
  if (anyDouble) {
    Check(sum && sum->Type() == VariantType::Double);
  } else if (bothIntegers) {
    const __int128 exact = static_cast<__int128>(left.AsInteger()) + right.AsInteger();
    const bool fits = exact >= INT64_MIN && exact <= INT64_MAX;
    Check(sum.has_value() == fits);
    if (sum)
      Check(sum->Type() == VariantType::Integer && sum->AsInteger() == static_cast<std::int64_t>(exact));
  } else {
    const std::optional<__int128> a = Units(left);
    const std::optional<__int128> b = Units(right);
    const bool fits = a && b && *a + *b <= kMaxDecimalUnits && *a + *b >= -kMaxDecimalUnits;
    Check(sum.has_value() == fits);
    if (sum) Check(sum->Type() == VariantType::Decimal && sum->AsDecimal().units == *a + *b);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const Variant left = ValueFrom(input);
  const Variant right = ValueFrom(input);
  const std::optional<Variant> sum = Sum(left, right);
  const std::optional<Variant> reversed = Sum(right, left);

  Check(sum.has_value() == reversed.has_value());
  if (sum) Check(SameSum(*sum, *reversed));
  if (left.IsNull() || right.IsNull()) Check(sum && sum->IsNull());
  if (IsNumber(left) && IsNumber(right)) CheckNumberSum(left, right, sum);
  if (sum && !sum->IsNull()) (void)sum->ToString();
  return 0;
}
