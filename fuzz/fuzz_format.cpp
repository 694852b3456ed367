// zFormatStr on any format text and any value: the input is "<format>\n<value>", the value read by
// strtod ("nan", "inf", hexadecimal and denormal values included) or, when it is not a number, taken
// as the raw bits of a double. Either the text comes back or the runtime's Exception; for the module's
// own amount format a finite value must give a well-formed amount within half a cent of the value.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <string_view>

#include "host/exception.h"
#include "host/format.h"

namespace {

constexpr std::string_view kAmountFormat = "TR(11,2);AR;ED;FSM,JD;MP(99.999.999.99Z,ZZ)";

double ValueOf(std::string_view text) {
  const std::string copy(text);
  char* end = nullptr;
  const double parsed = std::strtod(copy.c_str(), &end);
  if (!copy.empty() && end == copy.c_str() + copy.size()) return parsed;
  std::uint64_t bits = 0;
  std::memcpy(&bits, copy.data(), std::min(copy.size(), sizeof bits));
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// "-1.234.567,89" back to -1234567.89.
double AmountValue(const std::string& amount) {
  std::string plain;
  for (const char c : amount) {
    if (c == ',')
      plain += '.';
    else if (c != '.')
      plain += c;
  }
  return std::strtod(plain.c_str(), nullptr);
}

void CheckAmount(double value, const std::string& amount) {
  static const std::regex kWellFormed(R"(-?(0|[1-9][0-9]{0,2}(\.[0-9]{3})*),[0-9]{2})");
  if (!std::regex_match(amount, kWellFormed) || amount == "-0,00") std::abort();
  const double back = AmountValue(amount);
  const double tolerance = 0.005 + std::fabs(value) * 1e-15;
  if (!(std::fabs(back - value) <= tolerance)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.rfind('\n');
  const std::string_view format = newline == std::string_view::npos ? input : input.substr(0, newline);
  const double value = newline == std::string_view::npos ? 0.0 : ValueOf(input.substr(newline + 1));
  try {
    const std::string text = zFormatStr(format, value);
    if (format == kAmountFormat) CheckAmount(value, text);
  } catch (const Exception&) {
  }
  return 0;
}
