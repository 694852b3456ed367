// Writing pages as plain text.
#include "app/output/render_text.h"

namespace zrw::app {

// Writes the pages in one pass straight to the given stream, leaving flushing and any check of the
// stream's state to the caller.
void WriteTextPages(const std::vector<Page>& pages, std::ostream& out) {
  bool first = true;
  for (const Page& page : pages) {
    if (!first) out << '\f';
    first = false;
    for (const std::string& line : page.header) out << line << '\n';
    for (const BodyLine& line : page.body) out << line.text << '\n';
    if (page.footer.empty()) continue;
    // With bodyLines 5, a body of 3 lines gets 2 blank ones; a longer body gets none.
    for (std::size_t blank = page.body.size(); blank < page.bodyLines; ++blank) out << '\n';
    for (const std::string& line : page.footer) out << line << '\n';
  }
}

}  // namespace zrw::app
