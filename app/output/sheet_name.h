// The names of a workbook's sheets as a spreadsheet takes them: at most 31 UTF-16 units (a character
// past U+FFFF takes two), none of []:*?/\ nor a control character, no apostrophe first or last, not
// "History" (which a spreadsheet keeps for itself), and one sheet of a name whatever its letter case,
// in any script ("AÇÃO" is "ação").
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zrw::app {

inline constexpr std::size_t kSheetNameUnits = 31;

// Why `name`, given as `key` ("xlsx.sheets.8"), cannot name a sheet; nothing when it can.
std::optional<std::string> SheetNameFault(std::string_view key, std::string_view name);

// Whether `a` and `b` (valid UTF-8) name one sheet: equal but for letter case.
bool SameSheetName(std::string_view a, std::string_view b);

// How many UTF-16 units the valid UTF-8 `text` takes.
std::size_t Utf16Units(std::string_view text);

}  // namespace zrw::app
