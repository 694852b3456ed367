// The named placeholders of a report's query (":pCompet"), so that a misspelt one is found when the
// definition is read rather than bound as null.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zrw::app {

// The names after ':' in `sql`, each once, in the order of first mention. Text in quoted literals
// ('...', "...", `...`, [...]) and in comments (-- to the end of the line, /* ... */) is no
// placeholder, nor is a '::' cast.
std::vector<std::string> QueryPlaceholders(std::string_view sql);

}  // namespace zrw::app
