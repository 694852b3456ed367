// Reading amount texts back into exact units.
#include "app/layout/amount_text.h"

#include <cmath>
#include <limits>

namespace zrw::app {
namespace {

// Strips spaces only; a tab stays and makes the reading fail.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool Append(std::int64_t& units, char digit) {
  // The margin of 9 leaves room for any digit: the largest units let through, times 10 plus 9,
  // still fits in 64 bits.
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 10 - 9;
  if (units > kLimit) return false;
  units = units * 10 + (digit - '0');
  return true;
}

}  // namespace

std::optional<PrintedAmount> ReadAmountText(std::string_view text, std::string_view format) {
  // The picture swaps the roles of '.' and ',': "1.234,56" with one and "1234.56" without one both
  // give 123456 units and 2 decimals.
  const bool picture = format.find("MP(") != std::string_view::npos;
  const char group = picture ? '.' : '\0';
  const char point = picture ? ',' : '.';
  text = Trimmed(text);
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  PrintedAmount amount;
  bool digits = false;
  bool afterPoint = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      if (!Append(amount.units, c)) return std::nullopt;
      digits = true;
      if (afterPoint) ++amount.decimals;
    } else if (c == point && !afterPoint) {
      // A second decimal point, or a group separator after the first, falls to the last branch and
      // rejects the text.
      afterPoint = true;
    } else if (c != group || afterPoint) {
      return std::nullopt;
    }
  }
  // A lone "-" or "," is no amount.
  if (!digits) return std::nullopt;
  // The digits were gathered as a positive number, so changing the sign cannot overflow.
  if (negative) amount.units = -amount.units;
  return amount;
}

std::optional<std::int64_t> RoundToUnits(double value, int decimals) {
  const long double scaled = static_cast<long double>(value) * std::pow(10.0L, decimals);
  // The bound lies below the 64-bit maximum, about 9.22e18, so the rounding always fits. With 2
  // decimals, 1234.56 becomes 123456.
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.0e18L) return std::nullopt;
  return static_cast<std::int64_t>(std::llroundl(scaled));
}

}  // namespace zrw::app
