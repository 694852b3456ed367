// Date helpers of the host's run-time library.
#pragma once

#include <string_view>

#include "variant.h"
#include "zrw_api.h"

// The first day of the month of `value`, at 00:00.
ZRW_API TDateTime StartOfTheMonth(TDateTime value);
// The last day of the month of `value`, at 23:59:59.999.
ZRW_API TDateTime EndOfTheMonth(TDateTime value);
// `value` with its time of day cut off (00:00 of the same day).
ZRW_API TDateTime DateOf(TDateTime value);
// The first day of the month after the month of `value`, at 00:00.
ZRW_API TDateTime StartOfTheNextMonth(TDateTime value);

// A date-time variant as it is; a text variant parsed from one of
//   yyyy-mm-dd, yyyy-mm-dd hh:nn[:ss] (also with 'T'), dd/mm/yyyy, dd/mm/yyyy hh:nn[:ss],
//   mm/yyyy and yyyy-mm (the first of that month).
// Anything else, the empty text and null included, raises "'<text>' não é uma data válida.".
ZRW_API TDateTime VarToDateTime(const Variant& value);
ZRW_API TDateTime StrToDateTime(std::string_view text);

// Calendar construction; raises "'<yyyy-mm-dd>' não é uma data válida." for an impossible date.
ZRW_API TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                 int millisecond = 0);

// "yyyy-mm-dd hh:nn:ss" (the trace's and the parameter binding's form, without milliseconds).
ZRW_API std::string FormatDateTime(TDateTime value);
