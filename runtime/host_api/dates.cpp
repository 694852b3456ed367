// The host's date helpers.
#include "host/dates.h"

#include "runtime/date_text.h"

using namespace zrw::runtime;

namespace {

using std::chrono::days;
using std::chrono::milliseconds;

}  // namespace

// Flooring, not truncating, keeps moments before the clock's epoch on their own day. 2024-03-15
// 14:30 becomes 2024-03-01 00:00.
TDateTime StartOfTheMonth(TDateTime value) {
  const std::chrono::year_month_day date{std::chrono::floor<days>(value)};
  return TDateTime(std::chrono::sys_days(date.year() / date.month() / 1));
}

TDateTime StartOfTheNextMonth(TDateTime value) {
  const std::chrono::year_month_day date{std::chrono::floor<days>(value)};
  // The month is added before a day is chosen, so no invalid date can arise and December carries
  // into the year: 2024-12-31 gives 2025-01-01.
  return TDateTime(std::chrono::sys_days((date.year() / date.month() + std::chrono::months(1)) / 1));
}

// Counting back from the next month needs no month lengths: any moment in February 2024 gives
// 2024-02-29 23:59:59.999.
TDateTime EndOfTheMonth(TDateTime value) { return StartOfTheNextMonth(value) - milliseconds(1); }

TDateTime DateOf(TDateTime value) { return TDateTime(std::chrono::floor<days>(value)); }

TDateTime StrToDateTime(std::string_view text) {
  if (const auto value = ParseDateText(text)) return *value;
  RaiseInvalidDate(text);
}

// Numbers are not taken as dates; they raise, as does null, whose text in the error is empty.
TDateTime VarToDateTime(const Variant& value) {
  if (value.Type() == VariantType::DateTime) return value.AsDateTime();
  if (value.Type() == VariantType::Text) return StrToDateTime(value.AsText());
  RaiseInvalidDate(value.ToString());
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  const CivilDateTime civil{year, month, day, hour, minute, second, millisecond};
  if (const auto value = MakeDateTime(civil)) return *value;
  // A rejected date at midnight is shown without a time.
  const bool timeGiven = hour != 0 || minute != 0 || second != 0 || millisecond != 0;
  RaiseInvalidDate(timeGiven ? DateAndTimeText(civil) : DateText(civil));
}

std::string FormatDateTime(TDateTime value) { return DateAndTimeText(ToCivil(value)); }
