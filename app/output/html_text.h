// A printed text as HTML character data, for the HTML output and the pages zrw serve shows.
#pragma once

#include <string>
#include <string_view>

namespace zrw::app {

// `text` as the other outputs show it (no invalid UTF-8, no control character, which HTML forbids),
// its markup characters escaped, so that it may stand in an element or an attribute's quotes.
std::string HtmlText(std::string_view text);

}  // namespace zrw::app
