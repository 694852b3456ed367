// The test switches' answers.
#include "app/run/host_answers.h"

#include <fmt/format.h>

#include <charconv>
#include <stdexcept>

#include "app/i18n/messages.h"

namespace zrw::app {
namespace {

// A whole number from 1: sections and calls are both counted from 1.
std::optional<int> CountingNumber(std::string_view text) {
  int value = 0;
  // from_chars takes no leading space or plus sign and reports a number too large for int as an
  // error.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses text with a tail, such as "8x", which from_chars alone would read as 8.
  if (error != std::errc{} || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

}  // namespace

SectionFalseRule SectionFalseRule::Parse(std::string_view text) {
  const auto invalid = [&] {
    return std::invalid_argument(Say(
        "'{}' is not N=K or N=always (a section number and a number of calls, both from 1); type, for example, "
        "--section-false 8=1.",
        text));
  };
  const auto equals = text.find('=');
  if (equals == std::string_view::npos) throw invalid();
  const std::optional<int> section = CountingNumber(text.substr(0, equals));
  if (!section) throw invalid();
  // The split is at the first '=', so "8=1=2" leaves "1=2" here, which CountingNumber refuses.
  const std::string_view calls = text.substr(equals + 1);
  if (calls == "always") return SectionFalseRule{*section, std::nullopt};
  const std::optional<int> count = CountingNumber(calls);
  if (!count) throw invalid();
  return SectionFalseRule{*section, count};
}

HostAnswers::HostAnswers(std::optional<int> stopAt, const std::vector<SectionFalseRule>& sectionFalse,
                         const std::atomic<bool>* stopRequest)
    : stopAt_(stopAt), stopRequest_(stopRequest) {
  for (const SectionFalseRule& rule : sectionFalse) {
    // "8=2" becomes {false, 2} and "8=always" becomes {true, 0}. A later rule for the same section
    // replaces the earlier one; their counts are not added.
    refusals_[rule.section] = Refusals{!rule.calls.has_value(), rule.calls.value_or(0)};
  }
}

bool HostAnswers::PrintSection(int section) {
  if (refusals_.empty()) return true;
  const auto rule = refusals_.find(section);
  if (rule == refusals_.end()) return true;
  if (rule->second.always) return false;
  // The count is used up one call at a time: with "8=2" the first two calls for section 8 return
  // false, and from the third on remaining is 0 and they return true.
  if (rule->second.remaining == 0) return true;
  --rule->second.remaining;
  return false;
}

}  // namespace zrw::app
