// zFormatStr: amounts laid out by the host's format directives.
//
// A format is parsed once into an AmountLayout and cached per thread; formatting then works on the exact
// value of the double (its integer mantissa and binary exponent), so rounding half away from zero is
// decided on the value itself and not on a decimal approximation of it.
#include "host/format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/exception.h"
#include "port/compiler.h"
#include "runtime/text/hash.h"
#include "runtime/text/messages.h"

namespace {

constexpr int kMaxDecimals = 18;
constexpr int kMaxWidth = 38;

struct AmountLayout {
  int decimals = 0;           // TR's d, else the picture's decimal places
  bool round = false;         // AR: half away from zero; otherwise the value is cut
  bool edit = false;          // ED: the picture's grouping applies
  bool leadingMinus = false;  // FSM: '-' before a negative value; otherwise after it
  bool pictureGroups = false;
  bool decimalsFromWidth = false;
};

[[noreturn]] void RaiseInvalidFormat(std::string_view format) {
  throw Exception(zrw::runtime::Say("Invalid format: '{0}'.", {format}));
}

// The directives of a format: split at ';' and ',' outside parentheses.
std::vector<std::string_view> SplitDirectives(std::string_view format) {
  std::vector<std::string_view> directives;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= format.size(); ++i) {
    const char c = i < format.size() ? format[i] : ';';
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (depth < 0) RaiseInvalidFormat(format);
    if (depth == 0 && (c == ';' || c == ',')) {
      directives.push_back(format.substr(start, i - start));
      start = i + 1;
    }
  }
  if (depth != 0) RaiseInvalidFormat(format);
  return directives;
}

// The text between "NAME(" and the closing ")", or nullopt when `directive` is not NAME(...).
std::optional<std::string_view> Argument(std::string_view directive, std::string_view name) {
  if (directive.size() < name.size() + 2 || !directive.starts_with(name) || directive[name.size()] != '(' ||
      directive.back() != ')') {
    return std::nullopt;
  }
  return directive.substr(name.size() + 1, directive.size() - name.size() - 2);
}

bool ReadInt(std::string_view text, int& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

// TR(w,d): w digits in all, d of them decimals.
bool ApplyWidth(std::string_view argument, AmountLayout& layout) {
  const auto comma = argument.find(',');
  int width = 0;
  int decimals = 0;
  if (comma == std::string_view::npos || !ReadInt(argument.substr(0, comma), width) ||
      !ReadInt(argument.substr(comma + 1), decimals)) {
    return false;
  }
  if (width < 1 || width > kMaxWidth || decimals < 0 || decimals > width || decimals > kMaxDecimals) return false;
  layout.decimals = decimals;
  layout.decimalsFromWidth = true;
  return true;
}

// MP(mask): '9' and 'Z' digit places, '.' thousands groups in the integer part, ',' the decimal point.
bool ApplyPicture(std::string_view mask, AmountLayout& layout) {
  const auto point = mask.find(',');
  const std::string_view integerPart = mask.substr(0, point);
  const std::string_view fractionPart = point == std::string_view::npos ? std::string_view{} : mask.substr(point + 1);
  if (integerPart.find_first_not_of("9Z.") != std::string_view::npos ||
      fractionPart.find_first_not_of("9Z") != std::string_view::npos || integerPart.size() + fractionPart.size() == 0) {
    return false;
  }
  if (fractionPart.size() > static_cast<std::size_t>(kMaxDecimals)) return false;
  layout.pictureGroups = integerPart.find('.') != std::string_view::npos;
  if (!layout.decimalsFromWidth) layout.decimals = static_cast<int>(fractionPart.size());
  return true;
}

AmountLayout ParseLayout(std::string_view format) {
  AmountLayout layout;
  std::optional<std::string_view> picture;
  for (const std::string_view directive : SplitDirectives(format)) {
    if (directive == "AR") {
      layout.round = true;
    } else if (directive == "ED") {
      layout.edit = true;
    } else if (directive == "FSM") {
      layout.leadingMinus = true;
    } else if (directive == "JD") {
      // Justification is the renderer's: the text itself carries no padding.
    } else if (const auto width = Argument(directive, "TR")) {
      if (!ApplyWidth(*width, layout)) RaiseInvalidFormat(format);
    } else if (const auto mask = Argument(directive, "MP")) {
      picture = mask;
    } else {
      RaiseInvalidFormat(format);
    }
  }
  if (picture && !ApplyPicture(*picture, layout)) RaiseInvalidFormat(format);
  return layout;
}

const AmountLayout& CachedLayout(std::string_view format) {
  constexpr std::size_t kCacheLimit = 64;
  using Cache = std::unordered_map<std::string, AmountLayout, zrw::runtime::TextHash, std::equal_to<>>;
  // A report formats every amount with one format: the last one used is compared before any hashing.
  // One thread-local object, so one look-up of the thread's storage per call.
  struct Layouts {
    Cache cache;
    const Cache::value_type* last = nullptr;
  };
  thread_local Layouts layouts;
  if (layouts.last != nullptr && layouts.last->first == format) return layouts.last->second;
  if (const auto found = layouts.cache.find(format); found != layouts.cache.end()) {
    layouts.last = &*found;
    return found->second;
  }
  AmountLayout layout = ParseLayout(format);
  if (layouts.cache.size() >= kCacheLimit) {
    layouts.last = nullptr;
    layouts.cache.clear();
  }
  layouts.last = &*layouts.cache.emplace(std::string(format), layout).first;
  return layouts.last->second;
}

using Wide = zrw::port::UInt128;

constexpr std::array<std::uint64_t, kMaxDecimals + 1> kPowersOfTen = [] {
  std::array<std::uint64_t, kMaxDecimals + 1> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

constexpr Wide kNarrowLimit = std::numeric_limits<std::uint64_t>::max();

// Decimal digits of `value`, written to end at `end`; returns where they start. A 128-bit division is
// a library call, so only the digits above 64 bits take it.
char* WriteDigits(char* end, Wide value) {
  while (value > kNarrowLimit) {
    std::uint64_t digit = 0;
    value = zrw::port::DivideWithRemainder(value, 10, digit);
    *--end = static_cast<char>('0' + static_cast<int>(digit));
  }
  auto narrow = static_cast<std::uint64_t>(value);
  do {
    *--end = static_cast<char>('0' + static_cast<int>(narrow % 10));
    narrow /= 10;
  } while (narrow != 0);
  return end;
}

// Decimal digits of `value` ending at `end`, a '.' between groups of three when `group`; returns where
// they start. Three digits a division.
char* WriteGroupedDigits(char* end, std::uint64_t value, bool group) {
  if (group) {
    while (value >= 1000) {
      const auto three = static_cast<unsigned>(value % 1000);
      value /= 1000;
      end -= 3;
      end[0] = static_cast<char>('0' + three / 100);
      end[1] = static_cast<char>('0' + three / 10 % 10);
      end[2] = static_cast<char>('0' + three % 10);
      *--end = '.';
    }
  }
  return WriteDigits(end, value);
}

// |value| scaled by 10^decimals, cut or rounded half away from zero, split into the integer part and the
// decimal digits. Works on the double's exact value: magnitude = mantissa * 2^exponent. An integer part
// that fits 64 bits, as every amount's does, is kept as a number; a larger one as its digits.
struct ScaledDigits {
  char buffer[400];
  bool narrow = false;
  std::uint64_t integer = 0;
  std::string_view integerDigits;
  std::uint64_t fraction = 0;
  bool zero = true;
};

void ScaleExactly(double magnitude, const AmountLayout& layout, ScaledDigits& out) {
  char* const end = out.buffer + sizeof out.buffer;
  // The double's own fields: magnitude = mantissa * 2^exponent exactly (subnormals without the hidden
  // bit), and magnitude < 2^binaryExponent.
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const auto biased = static_cast<int>(bits >> 52);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t mantissa = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int exponent = biased == 0 ? -1074 : biased - 1075;
  const int binaryExponent = exponent + 53;
  if (binaryExponent > 63) {
    // At least 2^63: the double is a whole number, written exactly by to_chars.
    const auto result = std::to_chars(out.buffer, end, magnitude, std::chars_format::fixed, 0);
    out.integerDigits = std::string_view(out.buffer, static_cast<std::size_t>(result.ptr - out.buffer));
    out.zero = false;
    return;
  }
  const std::uint64_t scale = kPowersOfTen[static_cast<std::size_t>(layout.decimals)];
  const Wide product = Wide(mantissa) * scale;
  Wide scaled = 0;
  if (exponent >= 0) {
    scaled = product << exponent;
  } else if (-exponent < 128) {
    const int shift = -exponent;
    scaled = product >> shift;
    const Wide remainder = product - (scaled << shift);
    if (layout.round && remainder >= (Wide(1) << (shift - 1))) ++scaled;
  }
  out.zero = scaled == 0;
  const Wide integer = zrw::port::DivideWithRemainder(scaled, scale, out.fraction);
  if (integer <= kNarrowLimit) {
    out.narrow = true;
    out.integer = static_cast<std::uint64_t>(integer);
    return;
  }
  char* const start = WriteDigits(end, integer);
  out.integerDigits = std::string_view(start, static_cast<std::size_t>(end - start));
}

// The amount's text, written from its end: the sign after, the decimals, the grouped integer part, the
// sign before.
std::string NarrowAmountText(const ScaledDigits& digits, const AmountLayout& layout, bool negative) {
  char text[64];  // 20 digits, 6 points, the comma, 18 decimals and a sign
  char* const end = text + sizeof text;
  char* out = end;
  if (negative && !layout.leadingMinus) *--out = '-';
  if (layout.decimals > 0) {
    std::uint64_t fraction = digits.fraction;
    for (int place = 0; place < layout.decimals; ++place) {
      *--out = static_cast<char>('0' + static_cast<int>(fraction % 10));
      fraction /= 10;
    }
    *--out = ',';
  }
  out = WriteGroupedDigits(out, digits.integer, layout.edit && layout.pictureGroups);
  if (negative && layout.leadingMinus) *--out = '-';
  return std::string(out, end);
}

}  // namespace

std::string zFormatStr(std::string_view format, double value) {
  const AmountLayout& layout = CachedLayout(format);
  if (!std::isfinite(value)) throw Exception(zrw::runtime::Tr("Invalid value for formatting."));
  ScaledDigits digits;
  ScaleExactly(std::fabs(value), layout, digits);
  const bool negative = value < 0 && !digits.zero;
  if (digits.narrow) return NarrowAmountText(digits, layout, negative);

  char text[600];
  char* out = text;
  if (negative && layout.leadingMinus) *out++ = '-';
  const bool group = layout.edit && layout.pictureGroups;
  const std::size_t count = digits.integerDigits.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (group && i != 0 && (count - i) % 3 == 0) *out++ = '.';
    *out++ = digits.integerDigits[i];
  }
  if (layout.decimals > 0) {
    *out++ = ',';
    char* const decimalsEnd = out + layout.decimals;
    char* const written = WriteDigits(decimalsEnd, digits.fraction);
    std::fill(out, written, '0');
    out = decimalsEnd;
  }
  if (negative && !layout.leadingMinus) *out++ = '-';
  return std::string(text, out);
}
