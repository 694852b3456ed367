// The PDF output: the same pages as the text output, on A4 sheets (landscape or portrait) in DejaVu Sans
// Mono, sized so that the widest line and the fullest page fit.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/definition/page_orientation.h"
#include "app/layout/outline.h"
#include "app/layout/page_model.h"

namespace zrw::app {

struct PdfStyle {
  std::string title;             // the document's title
  std::string subject;           // the document's subject
  std::set<int> boldSections;    // sections whose lines are drawn in bold
  std::set<int> shadedSections;  // sections whose lines stand on a light band
  std::vector<OutlineEntry> outline;  // the bookmarks, each opening its page
  PageOrientation orientation = PageOrientation::Landscape;
};

// Loads the fonts (fontconfig's configuration and the faces the pages use), as early as a run can, so
// that a run short of memory fails in its own work, which says so, rather than inside fontconfig,
// which cannot.
void LoadPdfFonts();

// Told after each page drawn: `drawn` pages of `count`.
using PageProgress = std::function<void(int drawn, int count)>;

// Writes `pages` as a PDF document to `out`, one PDF page per page; raises Exception naming `file` (the
// user's name for `out`) on failure. Answers the first character that no installed font has (drawn as
// U+FFFD), 0 when there is none.
char32_t WritePdfPages(const std::vector<Page>& pages, const PdfStyle& style, std::ostream& out,
                   const std::filesystem::path& file, const PageProgress& progress = {});

}  // namespace zrw::app
