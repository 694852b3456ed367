// Printed texts as HTML character data.
#include "app/output/html_text.h"

#include "app/layout/utf8.h"

namespace zrw::app {

// Escapes what ShownText returns, byte by byte; the four markup characters are ASCII, so
// multi-byte UTF-8 sequences pass through whole.
std::string HtmlText(std::string_view text) {
  std::string escaped;
  for (const char c : ShownText(text)) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

}  // namespace zrw::app
