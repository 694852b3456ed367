// Checking and normalising a parameter's value against its declaration.
#include "app/definition/parameter.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <utility>

#include "app/i18n/messages.h"
#include "runtime/date_text.h"
#include "runtime/names.h"

namespace zrw::app {
namespace {

// Turns the text given for a parameter into the single form the module reads, or refuses it with
// ParameterValueError. NormalValue picks a helper by the declared type; a helper returns an empty
// optional when the text does not fit, and NormalValue then throws with the expected form as the
// message. Two refusals say more than the form: a choice typed in the wrong letter case, thrown by
// its own helper, and a date whose month lacks the day. The remaining functions look up
// declarations and type names or supply wording and samples for messages. No state is kept between
// calls.
constexpr std::array<std::pair<ParameterType, std::string_view>, 5> kTypeNames{{
    {ParameterType::Text, "text"},
    {ParameterType::Integer, "integer"},
    {ParameterType::Choice, "choice"},
    {ParameterType::Month, "month"},
    {ParameterType::Date, "date"},
}};

bool IsDigits(std::string_view text) {
  // The empty check is needed because find_first_not_of also returns npos for an empty text, so ""
  // or a lone "-" would pass as digits.
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Takes one optional sign and then digits alone: "+07" gives "7", "-0" gives "0", while "+-5",
// "12a" and " 7" do not fit.
std::optional<std::string> NormalInteger(std::string_view text) {
  std::string_view digits = text;
  const bool negative = !digits.empty() && digits.front() == '-';
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  // from_chars reads a minus sign itself and stops quietly at the first character that is no
  // digit, so this check is what refuses a second sign or trailing text.
  if (!IsDigits(digits)) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Digits too many for 64 bits end here; the 32-bit range is tested below, after the sign is
  // applied, so that -2147483648 fits and 2147483648 does not.
  if (error != std::errc{}) return std::nullopt;
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return std::to_string(value);
}

std::optional<std::string> NormalMonth(std::string_view text) {
  const std::optional<runtime::CivilDateTime> month = runtime::ParseTypedMonth(text);
  return month ? std::optional(runtime::MonthSlashText(*month)) : std::nullopt;
}

std::optional<std::string> NormalDate(std::string_view text) {
  const std::optional<runtime::CivilDateTime> date = runtime::ParseTypedDate(text);
  return date ? std::optional(runtime::DateSlashText(*date)) : std::nullopt;
}

// A dd/mm/yyyy text whose month lacks its day (31/02/2020): what to say instead of its form, which fits.
std::optional<std::string> MissingDay(std::string_view text) {
  // Day, month and year in that order: "31/02/2020" gives 31, 2 and 2020; February 2020 has 29
  // days, so the text returned says that 02/2020 has 29 days.
  unsigned parts[3] = {};
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  for (int part = 0; part < 3; ++part) {
    const auto [next, error] = std::from_chars(at, end, parts[part]);
    // The first two numbers must be followed by a slash and the third by the end of the text.
    // Testing `next == end` first keeps `*next` from reading past the view, which need not end in
    // a null character.
    if (error != std::errc() || next == at || (part < 2 ? next == end || *next != '/' : next != end)) return std::nullopt;
    at = part < 2 ? next + 1 : next;
  }
  const std::chrono::year_month month{std::chrono::year(static_cast<int>(parts[2])), std::chrono::month(parts[1])};
  // A month such as 13 or a day 0 is not a matter of the month's length, so the caller falls back
  // to the general date form.
  if (!month.ok() || parts[0] == 0) return std::nullopt;
  const unsigned days = static_cast<unsigned>((month / std::chrono::last).day());
  if (parts[0] <= days) return std::nullopt;
  return Say("a day the calendar has: {:02}/{:04} has {} days", parts[1], parts[2], days);
}

std::string ChoiceList(const ParameterDeclaration& parameter) {
  std::vector<std::string> items;
  for (const ParameterChoice& choice : parameter.choices) {
    // A choice without a meaning is listed bare, so no empty brackets appear.
    items.push_back(choice.meaning.empty() ? choice.value
                                           : fmt::format("{} ({})", choice.value, choice.meaning));
  }
  return Alternatives(std::move(items));
}

// A choice is typed as declared: one that differs only in letter case is refused with its spelling,
// since the module may compare the text as it is.
std::optional<std::string> NormalChoice(const ParameterDeclaration& parameter, std::string_view text) {
  // Exact spellings are tried over the whole list first, so a declared value is accepted even if
  // an earlier one differs from it in letter case alone.
  for (const ParameterChoice& choice : parameter.choices) {
    if (choice.value == text) return choice.value;
  }
  for (const ParameterChoice& choice : parameter.choices) {
    if (SameName(choice.value, text)) {
      // The declared spelling travels with the error as its example, so the advice shows the value
      // meant and not the parameter's default.
      throw ParameterValueError(Say("one of {}, whose letter case counts", ChoiceList(parameter)), choice.value);
    }
  }
  return std::nullopt;
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) { return runtime::EqualsIgnoreCase(a, b); }

// Compares letter case exactly, unlike SameName. The pointer leads into `parameters`, so it lasts
// until that vector is changed or destroyed, and its distance from data() is the declaration's
// index.
const ParameterDeclaration* FindParameter(const std::vector<ParameterDeclaration>& parameters,
                                          std::string_view name) {
  const auto found = std::find_if(parameters.begin(), parameters.end(),
                                  [name](const ParameterDeclaration& parameter) { return parameter.name == name; });
  return found != parameters.end() ? &*found : nullptr;
}

// Returns a reference into `parameter`, which must outlive its use.
const std::string& ShownName(const ParameterDeclaration& parameter) {
  return parameter.label.empty() ? parameter.name : parameter.label;
}

std::string_view TypeName(ParameterType type) {
  for (const auto& [each, name] : kTypeNames) {
    if (each == type) return name;
  }
  return "text";
}

// The match is exact, so "Month" is no type name; the definition reader turns the empty result
// into its own refusal.
std::optional<ParameterType> TypeNamed(std::string_view name) {
  for (const auto& [type, each] : kTypeNames) {
    if (each == name) return type;
  }
  return std::nullopt;
}

// A text parameter accepts whatever it is given, the empty text included. The result is also what
// a definition's default is stored as, so defaults and typed values end up in the same form.
std::string NormalValue(const ParameterDeclaration& parameter, std::string_view value) {
  std::optional<std::string> normal;
  switch (parameter.type) {
    case ParameterType::Text:
      normal = std::string(value);
      break;
    case ParameterType::Integer:
      normal = NormalInteger(value);
      break;
    case ParameterType::Choice:
      normal = NormalChoice(parameter, value);
      break;
    case ParameterType::Month:
      normal = NormalMonth(value);
      break;
    case ParameterType::Date:
      normal = NormalDate(value);
      break;
  }
  if (normal) return *normal;
  // MissingDay is asked only after NormalDate has refused the value; it explains a refusal and
  // never decides one.
  if (parameter.type == ParameterType::Date) {
    if (const std::optional<std::string> missing = MissingDay(value)) throw ParameterValueError(*missing);
  }
  throw ParameterValueError(ExpectedForm(parameter));
}

std::string ExpectedForm(const ParameterDeclaration& parameter) {
  switch (parameter.type) {
    case ParameterType::Text:
      return Tr("a text");
    case ParameterType::Integer:
      return Tr("a whole number");
    case ParameterType::Choice:
      return Say("one of {}", ChoiceList(parameter));
    case ParameterType::Month:
      return Tr("a month as mm/yyyy");
    case ParameterType::Date:
      return Tr("a date as dd/mm/yyyy");
  }
  return {};
}

// Needs the declaration because the error itself keeps no sample: for a misfit month without a
// default the example becomes "11/2026".
std::string ParameterValueError::Example(const ParameterDeclaration& parameter) const {
  return example_.empty() ? SampleValue(parameter) : example_;
}

std::string SampleValue(const ParameterDeclaration& parameter) {
  // A declared default comes before the samples by type, since it is a value the report's own
  // definition uses.
  if (parameter.defaultValue) return *parameter.defaultValue;
  switch (parameter.type) {
    case ParameterType::Text:
      return "...";
    case ParameterType::Integer:
      return "1";
    case ParameterType::Choice:
      // A choice declared without values yields an empty text here instead of reading the front of
      // an empty vector.
      return parameter.choices.empty() ? std::string() : parameter.choices.front().value;
    case ParameterType::Month:
      return "11/2026";
    case ParameterType::Date:
      return "30/11/2026";
  }
  return {};
}

}  // namespace zrw::app
