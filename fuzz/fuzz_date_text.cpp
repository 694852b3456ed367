// The date texts: StrToDateTime and VarToDateTime on any text. Either a date-time in the years 1 to
// 9999 or the runtime's Exception; the two readers agree, a date read back from its own text form is
// the same (to the second), and the month helpers stay within the calendar.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "host/dates.h"
#include "host/exception.h"

namespace {

std::optional<TDateTime> Read(const std::string& text) {
  try {
    return StrToDateTime(text);
  } catch (const Exception&) {
    return std::nullopt;
  }
}

std::optional<TDateTime> ReadVariant(const std::string& text) {
  try {
    return VarToDateTime(Variant(text));
  } catch (const Exception&) {
    return std::nullopt;
  }
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<TDateTime> value = Read(text);
  Check(value == ReadVariant(text));
  if (!value) return 0;

  const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(*value)};
  Check(day.ok() && day.year() >= std::chrono::year(1) && day.year() <= std::chrono::year(9999));
  Check(Read(FormatDateTime(*value)) == std::chrono::floor<std::chrono::seconds>(*value));
  Check(VarToDateTime(Variant(*value)) == *value);
  Check(DateOf(*value) <= *value && StartOfTheMonth(*value) <= DateOf(*value));
  Check(EndOfTheMonth(*value) >= *value && StartOfTheNextMonth(*value) > EndOfTheMonth(*value));
  return 0;
}
