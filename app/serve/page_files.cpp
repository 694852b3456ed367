// Writing, reading and searching a run's pages.
#include "app/serve/page_files.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/i18n/messages.h"
#include "app/output/html_text.h"
#include "app/output/pdf_format.h"
#include "app/output/render_text.h"
#include "host/exception.h"

namespace zrw::app {
namespace {

// Stores a finished run's pages as files in its folder and reads them back when asked. Writing
// makes an HTML file for each page, the outline as JSON and one plain text of all the pages;
// reading fetches a page by its number, and the search goes through the plain text, not the HTML.
// The two sides share only the file names and the form of the text, so a change to either has to
// be made on both.
std::filesystem::path PagePath(const std::filesystem::path& folder, int number) {
  return folder / "pages" / fmt::format("{}.html", number);
}

// The text passes through HtmlText, but kind goes into the attribute as it is, so it must stay a
// fixed class name.
void AppendLine(std::string& html, std::string_view text, std::string_view kind) {
  html += "<span class=\"line";
  if (!kind.empty()) (html += ' ') += kind;
  html += "\">";
  html += HtmlText(text);
  html += "</span>";
}

std::string PageHtml(const PdfSettings& style, const Page& page) {
  std::string html = "<pre class=\"page\">";
  for (const std::string& line : page.header) AppendLine(html, line, "band");
  for (const BodyLine& line : page.body) {
    const bool bold = style.boldSections.contains(line.section);
    const bool shaded = style.shadedSections.contains(line.section);
    AppendLine(html, line.text, bold && shaded ? "bold shaded" : bold ? "bold" : shaded ? "shaded" : "");
  }
  if (!page.footer.empty()) {
    // Fills the body up so that the footer stands at the same height on each page: 40 lines of 50
    // get 10 blank ones. A page without a footer is not filled.
    for (std::size_t blank = page.body.size(); blank < page.bodyLines; ++blank) AppendLine(html, "", "");
    for (const std::string& line : page.footer) AppendLine(html, line, "band");
  }
  html += "</pre>\n";
  return html;
}

nlohmann::json OutlineJson(const std::vector<OutlineEntry>& entries) {
  nlohmann::json list = nlohmann::json::array();
  for (const OutlineEntry& entry : entries) {
    list.push_back({{"title", entry.title}, {"page", entry.page}, {"children", OutlineJson(entry.children)}});
  }
  return list;
}

void WriteWhole(const std::filesystem::path& file, const std::function<void(std::ostream&)>& write) {
  std::ofstream out(file, std::ios::binary);
  write(out);
  // Flushed before the test, since a full disk may show only when the buffer is written out. A
  // file that could not be opened fails the same test.
  out.flush();
  if (!out) throw Exception(Say("Cannot write the file '{}' of the run.", file.string()));
}

// Folds A to Z only and leaves other bytes alone, so 'Q' becomes 'q' but an accented capital does
// not match its small letter.
char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds the line's side only, so the text sought must already be folded, as SearchPages does once
// for all lines.
bool Holds(std::string_view line, std::string_view folded) {
  const auto found = std::search(line.begin(), line.end(), folded.begin(), folded.end(),
                                 [](char a, char b) { return Folded(a) == b; });
  return found != line.end();
}

}  // namespace

void WritePageFiles(const std::filesystem::path& folder, const ReportDefinition& definition,
                    const std::vector<Page>& pages, const std::vector<OutlineEntry>& outline) {
  std::filesystem::create_directories(folder / "pages");
  const PdfSettings& style = PdfSettingsOf(definition);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // Pages are numbered from 1: pages[0] goes to 1.html.
    WriteWhole(PagePath(folder, static_cast<int>(i + 1)), [&](std::ostream& out) { out << PageHtml(style, pages[i]); });
  }
  WriteWhole(folder / kOutlineFile, [&](std::ostream& out) {
    out << OutlineJson(outline).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  });
  WriteWhole(folder / kTextOutput, [&](std::ostream& out) { WriteTextPages(pages, out); });
}

std::optional<std::string> ReadPageFile(const std::filesystem::path& folder, int number) {
  if (number < 1) return std::nullopt;
  std::ifstream in(PagePath(folder, number), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream html;
  html << in.rdbuf();
  return html.str();
}

std::vector<PageHit> SearchPages(const std::filesystem::path& folder, std::string_view text, std::size_t limit) {
  std::string folded(text);
  std::transform(folded.begin(), folded.end(), folded.begin(), Folded);
  std::vector<PageHit> hits;
  // An empty text would be found in every line.
  if (folded.empty()) return hits;
  std::ifstream in(folder / kTextOutput, std::ios::binary);
  int page = 1;
  // The limit is tested before the next line is read, so the scan ends right after the last hit
  // allowed.
  for (std::string line; hits.size() < limit && std::getline(in, line);) {
    std::string_view shown = line;
    while (!shown.empty() && shown.front() == '\f') {
      // Each form feed at the start of a line begins a new page: on page 1, a line "\f\fTotal"
      // counts to page 3 and is searched and shown as "Total". The numbers agree with the HTML
      // files only while WriteTextPages puts its form feeds there.
      ++page;
      shown.remove_prefix(1);
    }
    if (Holds(shown, folded)) hits.push_back({page, std::string(shown)});
  }
  return hits;
}

}  // namespace zrw::app
