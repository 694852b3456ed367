// Date-times as text: the forms the host accepts and the forms it writes, over a civil date and time.
// Shared by the date helpers, the variant, the dataset loader, the parameter binding and zrw's report
// parameters; it depends on the date-time type alone, not on the variant.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/variant.h"

namespace zrw::runtime {

// A date and time by its calendar fields, not yet checked.
struct CivilDateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

// The date-time of `civil`; nullopt for a field out of range or a day the month lacks.
std::optional<TDateTime> MakeDateTime(const CivilDateTime& civil) noexcept;
CivilDateTime ToCivil(TDateTime value) noexcept;
// "yyyy-mm-dd" and "yyyy-mm-dd hh:nn:ss" of the fields as they are.
std::string DateText(const CivilDateTime& civil);
std::string DateAndTimeText(const CivilDateTime& civil);

// One of yyyy-mm-dd, yyyy-mm-dd hh:nn[:ss[.zzz]] (also with 'T'), dd/mm/yyyy, dd/mm/yyyy hh:nn[:ss[.zzz]],
// mm/yyyy and yyyy-mm (the first of that month); nullopt for anything else or an impossible date.
std::optional<TDateTime> ParseDateText(std::string_view text) noexcept;

// A month or a day as a user types it, the day and the month of one or two digits: "m/yyyy" to
// "mm/yyyy", and "d/m/yyyy" to "dd/mm/yyyy"; nullopt for anything else or a day the calendar lacks.
ZRW_API std::optional<CivilDateTime> ParseTypedMonth(std::string_view text) noexcept;
ZRW_API std::optional<CivilDateTime> ParseTypedDate(std::string_view text) noexcept;
// "mm/yyyy" and "dd/mm/yyyy" of the fields as they are.
ZRW_API std::string MonthSlashText(const CivilDateTime& civil);
ZRW_API std::string DateSlashText(const CivilDateTime& civil);

// "yyyy-mm-dd" at 00:00, "yyyy-mm-dd hh:nn:ss" otherwise (Variant::ToString).
std::string DateTimeText(TDateTime value);
// The form a date is stored and bound in SQLite: "yyyy-mm-dd" at 00:00, otherwise
// "yyyy-mm-dd hh:nn:ss", with ".zzz" when there are milliseconds.
std::string StorageDateText(TDateTime value);

// "'<text>' não é uma data válida."
[[noreturn]] void RaiseInvalidDate(std::string_view text);

}  // namespace zrw::runtime
