// zrw's own words in the user's language: the messages, help texts and progress line go through the
// "zrw" gettext catalog, and whole numbers are grouped as that language groups them. Only the
// messages' category of the locale is taken from the environment (never LC_ALL or LC_NUMERIC):
// numbers, dates and texts of the runtime and the module read and print the same in every locale.
#pragma once

#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zrw::app {

// Takes the messages' language from the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) and finds
// the catalogs under `localeFolder` (<folder>/<language>/LC_MESSAGES/zrw.mo). Without a catalog for
// the language, or before this call, every message is the English one.
void UseMessageCatalog(const std::filesystem::path& localeFolder);

// The messages' language of the calling thread, for the life of the object, whatever the process's:
// `zrw serve` answers each request, and runs each report, in its user's language. `locale` names a
// locale ("pt_BR.UTF-8"; "C" for English); one the system lacks leaves the thread's language as it was.
class ThreadMessageLanguage {
 public:
  explicit ThreadMessageLanguage(const std::string& locale);
  ~ThreadMessageLanguage();
  ThreadMessageLanguage(const ThreadMessageLanguage&) = delete;
  ThreadMessageLanguage& operator=(const ThreadMessageLanguage&) = delete;

  // Whether the system has the locale, so the thread speaks its language.
  bool Taken() const noexcept { return locale_ != nullptr; }

 private:
  void* locale_ = nullptr;    // the locale_t made for the thread
  void* previous_ = nullptr;  // the locale_t the thread had
  std::string separator_;
  const std::string* previousSeparator_ = nullptr;
};

// The translation of `english` (itself when the catalog has none).
const char* Tr(const char* english);

// Marks `english` for the catalog where it stands, in a table made before the catalog is read; Tr
// translates it where it is shown.
constexpr const char* TrLater(const char* english) { return english; }

// The translation of `english`, a fmt format, filled in with `arguments`.
template <typename... Arguments>
std::string Say(const char* english, Arguments&&... arguments) {
  return fmt::format(fmt::runtime(Tr(english)), std::forward<Arguments>(arguments)...);
}

// `items` as alternatives in the messages' language: "a, b or c" ("a" alone); `items` is not empty.
std::string Alternatives(std::vector<std::string> items);

// A whole number grouped in threes as the messages' language groups them ("1.234" under pt_BR), with
// ',' when that locale has no separator (C, POSIX) or before UseMessageCatalog.
std::string GroupedNumber(long long value);

}  // namespace zrw::app
