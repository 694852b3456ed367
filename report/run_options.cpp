// The options as whole numbers: what a text gives, and each option's default.
#include "report/run_options.h"

#include <charconv>
#include <limits>
#include <string_view>

namespace velmaro {

namespace {

constexpr std::int32_t kDefaultQuebra = 1;
constexpr std::int32_t kDefaultQuebraPagina = 1;
constexpr std::int32_t kDefaultStepFuncionario = 0;

std::string_view TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// A decimal whole number with an optional sign, blanks around it ignored, that fits 32 bits; any other
// text, the empty text included, gives `fallback`.
std::int32_t WholeNumberOr(std::string_view text, std::int32_t fallback) {
  std::string_view digits = TrimBlanks(text);
  const bool negative = !digits.empty() && digits.front() == '-';
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  if (digits.empty() || digits.front() == '-' || digits.front() == '+') return fallback;

  std::int64_t magnitude = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  if (error != std::errc() || end != digits.data() + digits.size()) return fallback;
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    return fallback;
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace

RunOptions ReadRunOptions(TzpqPowerParam& params) {
  RunOptions options;
  options.pQuebra = WholeNumberOr(params.GetValues("pQuebra"), kDefaultQuebra);
  options.pQuebraPagina = WholeNumberOr(params.GetValues("pQuebraPagina"), kDefaultQuebraPagina);
  options.poStepFuncionario = WholeNumberOr(params.GetValues("poStepFuncionario"), kDefaultStepFuncionario);
  return options;
}

}  // namespace velmaro
