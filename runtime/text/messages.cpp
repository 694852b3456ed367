// The runtime's catalog and the filling in of its messages' values.
#include "runtime/text/messages.h"

#include "port/message_catalog.h"
#include "runtime/messages.h"

namespace zrw::runtime {
namespace {

// Registration and look-up must name the same domain, so both take it from here.
constexpr const char* kDomain = "zrwruntime";

}  // namespace

void UseRuntimeMessageCatalog(const std::filesystem::path& localeFolder) {
  port::UseMessageCatalog(kDomain, localeFolder);
}

const char* Tr(const char* english) { return port::TranslatedMessage(kDomain, english); }

// Works in one pass over the translated text. Inserted values are not scanned again, so a value
// that contains "{0}" appears as it is. A '{' without a '}' ends the loop, and the rest is copied
// unchanged.
std::string Say(const char* english, std::initializer_list<std::string_view> values) {
  const std::string_view text = Tr(english);
  std::string said;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('{', at);
    const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) break;
    const std::string_view index = text.substr(open + 1, close - open - 1);
    // Only a single digit below the number of values counts; with one value, "{1}" or "{name}"
    // stays in the text, braces included.
    const bool isValue = index.size() == 1 && index[0] >= '0' && index[0] < '0' + static_cast<int>(values.size());
    said.append(text, at, open - at);
    if (isValue) {
      said += values.begin()[index[0] - '0'];
    } else {
      said.append(text, open, close - open + 1);
    }
    at = close + 1;
  }
  said.append(text, at, std::string_view::npos);
  return said;
}

}  // namespace zrw::runtime
