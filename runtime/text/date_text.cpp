// The date-time text forms the host reads and writes, over a civil calendar date and time.
#include "runtime/date_text.h"

#include "host/exception.h"
#include "runtime/text/messages.h"
#include "runtime/text/number_text.h"

namespace zrw::runtime {
namespace {

using std::chrono::days;
using std::chrono::milliseconds;

// Reads the digits at `position`, at least `least` and at most `most` of them, advancing it.
bool ReadDigits(std::string_view text, std::size_t& position, std::size_t least, std::size_t most,
                int& value) noexcept {
  // On failure `position` stays where it was, though `value` may already have been overwritten. A
  // run longer than `most` is read only that far: with `most` 2, "123" gives 12 and leaves the '3'
  // for the caller's next check to refuse.
  std::size_t width = 0;
  value = 0;
  while (width < most && position + width < text.size() && IsDigit(text[position + width])) {
    value = value * 10 + (text[position + width] - '0');
    ++width;
  }
  if (width < least) return false;
  position += width;
  return true;
}

// Reads exactly `width` digits at `position`, advancing it.
bool ReadDigits(std::string_view text, std::size_t& position, std::size_t width, int& value) noexcept {
  return ReadDigits(text, position, width, width, value);
}

// The bounds test comes first, so a text that ends early counts as a mismatch; `position` moves
// only on a match.
bool ReadChar(std::string_view text, std::size_t& position, char expected) noexcept {
  if (position >= text.size() || text[position] != expected) return false;
  ++position;
  return true;
}

// hh:nn, hh:nn:ss or hh:nn:ss.z to hh:nn:ss.zzz, to the end of the text.
bool ReadTime(std::string_view text, std::size_t position, CivilDateTime& civil) noexcept {
  if (!ReadDigits(text, position, 2, civil.hour) || !ReadChar(text, position, ':') ||
      !ReadDigits(text, position, 2, civil.minute)) {
    return false;
  }
  // Fields not reached keep the values the caller passed in.
  if (position == text.size()) return true;
  if (!ReadChar(text, position, ':') || !ReadDigits(text, position, 2, civil.second)) return false;
  if (position == text.size()) return true;
  if (!ReadChar(text, position, '.')) return false;
  // All that is left must be the fraction. Reading exactly that many digits makes a trailing
  // character such as 'Z' fail the read.
  const std::size_t width = text.size() - position;
  if (width < 1 || width > 3 || !ReadDigits(text, position, width, civil.millisecond)) return false;
  // Scales the fraction to milliseconds by the places it lacks: "5" is multiplied twice to 500,
  // "25" once to 250, "123" not at all.
  for (std::size_t place = width; place < 3; ++place) civil.millisecond *= 10;
  return true;
}

// After a full date: the end of the text, or a separator and a time.
bool ReadOptionalTime(std::string_view text, std::size_t position, bool allowT, CivilDateTime& civil) noexcept {
  if (position == text.size()) return true;
  // The end of the text was handled above, so this index is in range. ReadTime then has to consume
  // the rest.
  if (text[position] != ' ' && !(allowT && text[position] == 'T')) return false;
  return ReadTime(text, position + 1, civil);
}

// Checks the shape only: month 13 or day 40 is read here and refused later by MakeDateTime.
bool ReadIsoForm(std::string_view text, CivilDateTime& civil) noexcept {
  std::size_t position = 0;
  if (!ReadDigits(text, position, 4, civil.year) || !ReadChar(text, position, '-') ||
      !ReadDigits(text, position, 2, civil.month)) {
    return false;
  }
  // Set before the end is tested, so that yyyy-mm yields the first of the month; a day in the text
  // overwrites it.
  civil.day = 1;
  if (position == text.size()) return true;  // yyyy-mm
  if (!ReadChar(text, position, '-') || !ReadDigits(text, position, 2, civil.day)) return false;
  return ReadOptionalTime(text, position, true, civil);
}

// mm/yyyy, the first of that month; the month of `least` to 2 digits.
bool ReadMonthAndYear(std::string_view text, std::size_t& position, std::size_t least,
                      CivilDateTime& civil) noexcept {
  civil.day = 1;
  return ReadDigits(text, position, least, 2, civil.month) && ReadChar(text, position, '/') &&
         ReadDigits(text, position, 4, civil.year);
}

// dd/mm/yyyy, the day and the month of `least` to 2 digits.
bool ReadDayMonthAndYear(std::string_view text, std::size_t& position, std::size_t least,
                         CivilDateTime& civil) noexcept {
  // Kept in a local because ReadMonthAndYear sets `civil.day` to 1; a day stored there directly
  // would be lost.
  int day = 0;
  if (!ReadDigits(text, position, least, 2, day) || !ReadChar(text, position, '/') ||
      !ReadMonthAndYear(text, position, least, civil)) {
    return false;
  }
  civil.day = day;
  return true;
}

// Tries the month form, then starts again from the beginning with the full date. For "01/02/2024"
// the first try fails at the year, since "02/2" is not four digits, and the second overwrites the
// day and month it left behind. A month with a time, "01/2024 10:00", fits neither form.
bool ReadSlashForm(std::string_view text, CivilDateTime& civil) noexcept {
  std::size_t position = 0;
  if (ReadMonthAndYear(text, position, 2, civil) && position == text.size()) return true;
  position = 0;
  // Only a blank may come before the time here; the 'T' separator belongs to the yyyy-mm-dd form.
  return ReadDayMonthAndYear(text, position, 2, civil) && ReadOptionalTime(text, position, false, civil);
}

// The sign is not counted in `width`: -5 at width 4 gives "-0005". Longer numbers are not cut.
std::string Padded(int value, std::size_t width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

// floor goes to the earlier day even before 1970, so the comparison also holds for negative time
// points.
bool IsMidnight(TDateTime value) noexcept { return value == std::chrono::floor<days>(value); }

}  // namespace

// The readers of this file rely on this for the ranges and the calendar; nullopt means that no
// such date or time exists.
std::optional<TDateTime> MakeDateTime(const CivilDateTime& civil) noexcept {
  if (civil.year < 1 || civil.year > 9999 || civil.month < 1 || civil.month > 12 || civil.day < 1 || civil.day > 31) {
    return std::nullopt;
  }
  if (civil.hour < 0 || civil.hour > 23 || civil.minute < 0 || civil.minute > 59 || civil.second < 0 ||
      civil.second > 59 || civil.millisecond < 0 || civil.millisecond > 999) {
    return std::nullopt;
  }
  // The casts to unsigned depend on the range checks above, which have already refused zero and
  // negative months and days.
  const std::chrono::year_month_day date{std::chrono::year(civil.year),
                                         std::chrono::month(static_cast<unsigned>(civil.month)),
                                         std::chrono::day(static_cast<unsigned>(civil.day))};
  // The range checks let day 31 through for every month. The calendar itself is tested here:
  // 2023-02-29 is refused and 2024-02-29 accepted.
  if (!date.ok()) return std::nullopt;
  return TDateTime(std::chrono::sys_days(date)) + std::chrono::hours(civil.hour) +
         std::chrono::minutes(civil.minute) + std::chrono::seconds(civil.second) + milliseconds(civil.millisecond);
}

CivilDateTime ToCivil(TDateTime value) noexcept {
  // Rounding down rather than towards zero keeps the time of day from going negative: one
  // millisecond before 1970-01-01 becomes 1969-12-31 23:59:59.999.
  const auto day = std::chrono::floor<days>(value);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss time{value - day};
  // The values are matched by position, so their order must stay that of the fields of
  // CivilDateTime.
  return {static_cast<int>(date.year()),
          static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day())),
          static_cast<int>(time.hours().count()),
          static_cast<int>(time.minutes().count()),
          static_cast<int>(time.seconds().count()),
          static_cast<int>(time.subseconds().count())};
}

std::string DateText(const CivilDateTime& civil) {
  return Padded(civil.year, 4) + "-" + Padded(civil.month, 2) + "-" + Padded(civil.day, 2);
}

// Milliseconds are dropped here; StorageDateText adds them itself.
std::string DateAndTimeText(const CivilDateTime& civil) {
  return DateText(civil) + " " + Padded(civil.hour, 2) + ":" + Padded(civil.minute, 2) + ":" +
         Padded(civil.second, 2);
}

// A '/' anywhere selects the slash forms, and neither family falls back to the other. Nothing is
// trimmed, so an empty text or one with blanks around it gives nullopt.
std::optional<TDateTime> ParseDateText(std::string_view text) noexcept {
  CivilDateTime civil;
  const bool read = text.find('/') != std::string_view::npos ? ReadSlashForm(text, civil) : ReadIsoForm(text, civil);
  return read ? MakeDateTime(civil) : std::nullopt;
}

// Unlike ParseDateText, this takes a month of one digit: "3/2024" gives the first of March 2024.
// The year still needs four digits, and nothing may follow it.
std::optional<CivilDateTime> ParseTypedMonth(std::string_view text) noexcept {
  CivilDateTime civil;
  std::size_t position = 0;
  const bool read = ReadMonthAndYear(text, position, 1, civil) && position == text.size();
  // MakeDateTime serves only as the validity test; its result is discarded and the fields are
  // returned.
  return read && MakeDateTime(civil) ? std::optional(civil) : std::nullopt;
}

// The day comes first, and one digit is enough for it and the month: "5/3/2024" is 5 March. A time
// after the date is refused.
std::optional<CivilDateTime> ParseTypedDate(std::string_view text) noexcept {
  CivilDateTime civil;
  std::size_t position = 0;
  const bool read = ReadDayMonthAndYear(text, position, 1, civil) && position == text.size();
  return read && MakeDateTime(civil) ? std::optional(civil) : std::nullopt;
}

std::string MonthSlashText(const CivilDateTime& civil) {
  return Padded(civil.month, 2) + "/" + Padded(civil.year, 4);
}

std::string DateSlashText(const CivilDateTime& civil) {
  return Padded(civil.day, 2) + "/" + MonthSlashText(civil);
}

// Midnight is tested on the full value, milliseconds included: 00:00:00.250 is not midnight and is
// written with " 00:00:00", its milliseconds left out.
std::string DateTimeText(TDateTime value) {
  const CivilDateTime civil = ToCivil(value);
  return IsMidnight(value) ? DateText(civil) : DateAndTimeText(civil);
}

// Keeps the milliseconds that DateTimeText drops, so ParseDateText reads the same value back for
// years 1 to 9999.
std::string StorageDateText(TDateTime value) {
  const CivilDateTime civil = ToCivil(value);
  if (IsMidnight(value)) return DateText(civil);
  std::string text = DateAndTimeText(civil);
  // The padding to three digits matters: 7 ms must be ".007", because ".7" would be read back as
  // 700 ms.
  if (civil.millisecond != 0) text.append(".").append(Padded(civil.millisecond, 3));
  return text;
}

void RaiseInvalidDate(std::string_view text) {
  throw Exception(Say("'{0}' is not a valid date.", {text}));
}

}  // namespace zrw::runtime
