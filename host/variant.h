// Variant: a value in its own type, as read from a dataset column or a parameter.
//
// Kinds: null, integer (64-bit), double, decimal (exact, four decimal places), text (UTF-8) and
// date-time. Addition follows the host's variant arithmetic:
//   null with anything                  -> null
//   integer + integer                   -> integer (overflow raises)
//   decimal with integer or decimal     -> decimal (exact; overflow raises, never wraps)
//   anything with a double              -> double
//   text that is a plain decimal number ("12.5" or "12,5") takes part as that number
//   any other text, or a date-time      -> Exception "Valor '<text>' não é numérico."
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "zrw_api.h"

// A point in time with millisecond resolution, in the host's local calendar (no time zone).
using TDateTime = std::chrono::sys_time<std::chrono::milliseconds>;

// An exact decimal: `units` is the value times 10,000 (four decimal places, 18 significant digits).
struct Decimal {
  static constexpr std::int64_t kScale = 10'000;
  std::int64_t units = 0;

  // Raises "Valor '<text>' não é numérico." for text that is not a plain decimal number, and
  // "Valor '<text>' excede a precisão decimal." for more than four decimal places or 18 digits.
  static ZRW_API Decimal Parse(std::string_view text);
  static ZRW_API Decimal FromInteger(std::int64_t value);  // raises on overflow
  ZRW_API double ToDouble() const noexcept;
  ZRW_API std::string ToString() const;  // "-12.5", "3", "0.0001": no grouping, '.' as decimal point

  friend bool operator==(Decimal, Decimal) = default;
};

enum class VariantType { Null, Integer, Double, Decimal, Text, DateTime };

class ZRW_API Variant {
 public:
  Variant() = default;  // null
  Variant(std::int64_t value) : value_(value) {}
  Variant(int value) : value_(static_cast<std::int64_t>(value)) {}
  Variant(double value) : value_(value) {}
  Variant(Decimal value) : value_(value) {}
  Variant(std::string value) : value_(std::move(value)) {}
  Variant(const char* value) : value_(std::string(value)) {}
  Variant(TDateTime value) : value_(value) {}

  VariantType Type() const noexcept { return static_cast<VariantType>(value_.index()); }
  bool IsNull() const noexcept { return Type() == VariantType::Null; }

  // Typed access; each raises an Exception when the variant holds another kind.
  std::int64_t AsInteger() const;
  double AsDouble() const;
  Decimal AsDecimal() const;
  const std::string& AsText() const;
  TDateTime AsDateTime() const;

  // The value as a double: integers, decimals and numeric text convert; null raises
  // "Valor nulo." (callers that know the column raise "Valor nulo na coluna <COLUMN>." first).
  double ToDouble() const;

  // The value as text: integers in decimal, doubles in shortest round-trip form with '.', decimals
  // as Decimal::ToString, date-times as "yyyy-mm-dd" at midnight and "yyyy-mm-dd hh:nn:ss" otherwise,
  // null as the empty text.
  std::string ToString() const;

  // Exact equality of kind and value (Locate and row keys); null equals null.
  friend bool operator==(const Variant&, const Variant&) = default;

 private:
  std::variant<std::monostate, std::int64_t, double, Decimal, std::string, TDateTime> value_;
};

// Variant addition as described above.
ZRW_API Variant operator+(const Variant& left, const Variant& right);
