// The gettext catalog and the locale's digit grouping, neither of which touches the process locale's
// numeric or character categories.
#include "app/i18n/messages.h"

#include <langinfo.h>
#include <libintl.h>
#include <locale.h>

#include <string_view>

namespace zrw::app {
namespace {

constexpr const char* kDomain = "zrw";

// Until the catalog is in use, English and its ','.
std::string thousandsSeparator = ",";
// The separator of a thread's own language (ThreadMessageLanguage), over the process's.
thread_local const std::string* threadSeparator = nullptr;

// The thousands separator of the locale `name`, read from a locale object of its own.
std::string ThousandsSeparator(const char* name) {
  const locale_t numeric = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(nullptr));
  if (numeric == static_cast<locale_t>(nullptr)) return ",";
  const std::string separator = nl_langinfo_l(THOUSEP, numeric);
  freelocale(numeric);
  return separator.empty() ? "," : separator;
}

}  // namespace

void UseMessageCatalog(const std::filesystem::path& localeFolder) {
  const char* language = setlocale(LC_MESSAGES, "");
  // Numbers are grouped as the messages' language groups them, whatever LC_NUMERIC says.
  thousandsSeparator = ThousandsSeparator(language != nullptr ? language : "C");
  bindtextdomain(kDomain, localeFolder.c_str());
  // The catalog is UTF-8 and so is everything else zrw writes, whatever the locale's character set.
  bind_textdomain_codeset(kDomain, "UTF-8");
  // So are the system's reasons (strerror) that messages quote, which would otherwise lose their
  // accents to the C locale's ASCII.
  bind_textdomain_codeset("libc", "UTF-8");
}

ThreadMessageLanguage::ThreadMessageLanguage(const std::string& locale) {
  const locale_t made = newlocale(LC_MESSAGES_MASK, locale.c_str(), static_cast<locale_t>(nullptr));
  if (made == static_cast<locale_t>(nullptr)) return;
  locale_ = made;
  previous_ = uselocale(made);
  separator_ = ThousandsSeparator(locale.c_str());
  previousSeparator_ = threadSeparator;
  threadSeparator = &separator_;
}

ThreadMessageLanguage::~ThreadMessageLanguage() {
  if (locale_ == nullptr) return;
  uselocale(static_cast<locale_t>(previous_));
  freelocale(static_cast<locale_t>(locale_));
  threadSeparator = previousSeparator_;
}

const char* Tr(const char* english) { return dgettext(kDomain, english); }

std::string Alternatives(std::vector<std::string> items) {
  if (items.size() == 1) return items.front();
  const std::string last = items.back();
  items.pop_back();
  return Say("{} or {}", fmt::join(items, ", "), last);
}

std::string GroupedNumber(long long value) {
  const std::string& separator = threadSeparator != nullptr ? *threadSeparator : thousandsSeparator;
  const std::string digits = std::to_string(value < 0 ? -value : value);
  std::string grouped = value < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) grouped += separator;
    grouped += digits[i];
  }
  return grouped;
}

}  // namespace zrw::app
