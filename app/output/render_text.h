// The text output: every page's band and body lines, pages separated by a form feed.
#pragma once

#include <ostream>
#include <vector>

#include "app/layout/page_model.h"

namespace zrw::app {

// Writes `pages` to `out`: each line ends in '\n'; a form feed ('\f') begins every page after the first;
// a page footer stands under the body's whole room.
void WriteTextPages(const std::vector<Page>& pages, std::ostream& out);

}  // namespace zrw::app
