// A report's language as a locale of the messages' category, taken on the calling thread for one look-up.
#include "app/i18n/report_language.h"

#include <algorithm>
#include <cctype>

#include "app/i18n/messages.h"

namespace zrw::app {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  return upper;
}

// "pt-BR" is the locale pt_BR.UTF-8; a language alone ("de") its own country's (de_DE.UTF-8); English
// is the catalog's source, the C locale.
std::string LocaleOf(std::string_view tag) {
  const std::size_t dash = tag.find('-');
  const std::string language = Lower(tag.substr(0, dash));
  if (language == "en") return "C";
  const std::string_view next = dash == std::string_view::npos ? std::string_view() : tag.substr(dash + 1);
  const std::string_view region = next.substr(0, next.find('-'));
  const std::string country = region.size() == 2 ? Upper(region) : Upper(language);
  return language + "_" + country + ".UTF-8";
}

}  // namespace

ReportLanguage::ReportLanguage(std::string_view tag) {
  if (!tag.empty()) locale_ = LocaleOf(tag);
}

std::string ReportLanguage::Tr(const char* english) const {
  if (!locale_) return app::Tr(english);
  const ThreadMessageLanguage report(*locale_);
  if (report.Taken()) return app::Tr(english);
  return english;
}

}  // namespace zrw::app
