// Amount texts read back: a figure as the report printed it (zFormatStr's "1.234,56", or a plain
// "1234.56") turned into an exact whole number of its last printed decimal place, and a database value
// rounded to the same place, so the two compare exactly.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zrw::app {

struct PrintedAmount {
  std::int64_t units = 0;  // the amount in units of its last decimal place: "1.234,56" is 123456
  int decimals = 0;        // how many decimals were printed
};

// Reads `text` as written with `format`: with a picture (`MP(...)`) '.' groups thousands and ',' is the
// decimal point; without one the text is a plain number with '.' as the decimal point. A leading '-'
// makes it negative; blanks around it are ignored. Nothing when the text is no such amount.
std::optional<PrintedAmount> ReadAmountText(std::string_view text, std::string_view format);

// `value` rounded half away from zero to `decimals` places, in units of the last place; nothing when
// it is not finite or does not fit.
std::optional<std::int64_t> RoundToUnits(double value, int decimals);

}  // namespace zrw::app
