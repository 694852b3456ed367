// The words zrw itself writes into a report's output (a workbook's first sheet, its print header and
// footer), in the language the report's definition declares: the output reads the same whatever the
// language of the user who runs it. Messages to the user stay in the user's language (messages.h).
#pragma once

#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zrw::app {

class ReportLanguage {
 public:
  // `tag` as a definition declares it ("pt-BR", "en"); empty: the user's language. A language whose
  // locale the system lacks gives the English words, so the output still reads the same for every user.
  explicit ReportLanguage(std::string_view tag);

  // The translation of `english` into the report's language (itself when the catalog has none).
  std::string Tr(const char* english) const;

  // The translation of `english`, a fmt format, filled in with `arguments`.
  template <typename... Arguments>
  std::string Say(const char* english, Arguments&&... arguments) const {
    return fmt::format(fmt::runtime(Tr(english)), std::forward<Arguments>(arguments)...);
  }

 private:
  std::optional<std::string> locale_;  // absent: the user's; "C": English
};

}  // namespace zrw::app
