// Reading Accept-Language: "pt-BR,pt;q=0.9,en;q=0.8".
#include "app/serve/accept_language.h"

#include <charconv>

namespace zrw::app {
namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // The result is a view into the caller's text, valid only as long as that text.
  return text;
}

// The weight of one entry ("en;q=0.8"): 1 without q, 0 for one that cannot be read.
double Weight(std::string_view entry) {
  const std::size_t q = entry.find(";q=");
  if (q == std::string_view::npos) return 1.0;
  const std::string_view text = Trimmed(entry.substr(q + 3));
  double weight = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), weight);
  // The whole text must be a number: "0.8x" weighs 0.
  return error == std::errc{} && end == text.data() + text.size() ? weight : 0.0;
}

bool LanguageIs(std::string_view tag, std::string_view language) {
  if (tag.size() < language.size()) return false;
  for (std::size_t i = 0; i < language.size(); ++i) {
    // Setting this bit lowers an ASCII capital, so `language` must be given in lower case.
    if ((tag[i] | 0x20) != language[i]) return false;
  }
  // The language must end there or be followed by a region: "pt" and "pt-BR" match "pt", "ptx"
  // does not.
  return tag.size() == language.size() || tag[language.size()] == '-' || tag[language.size()] == '_';
}

}  // namespace

std::string MessageLocale(std::string_view acceptLanguage) {
  double portuguese = 0;
  double english = 0;
  while (!acceptLanguage.empty()) {
    // The last entry has no comma; npos is then cut to the length, and the step below empties the
    // text, which ends the loop.
    const std::size_t comma = std::min(acceptLanguage.find(','), acceptLanguage.size());
    const std::string_view entry = Trimmed(acceptLanguage.substr(0, comma));
    acceptLanguage.remove_prefix(std::min(comma + 1, acceptLanguage.size()));
    const std::string_view tag = Trimmed(entry.substr(0, entry.find(';')));
    const double weight = Weight(entry);
    // The highest weight among a language's entries counts, in whatever order they come.
    if (LanguageIs(tag, "pt") && weight > portuguese) portuguese = weight;
    if (LanguageIs(tag, "en") && weight > english) english = weight;
  }
  // A tie goes to "C", as does a header naming neither language. "pt-BR,pt;q=0.9,en;q=0.8" gives 1
  // against 0.8, so Portuguese.
  return portuguese > english ? "pt_BR.UTF-8" : "C";
}

}  // namespace zrw::app
