// The HTML output: the laid-out pages in one self-contained file (its style sheet inside, no script, no
// external resource), one element per page as the text and PDF pages are, the outline as a navigation
// list, and a print style that puts each page on a sheet of A4, landscape or portrait as the definition
// says. It reads the emphasis and the outline of [pdf], which describe the pages whatever draws them.
#include <algorithm>
#include <cmath>
#include <ostream>

#include <fmt/format.h>

#include "app/i18n/messages.h"
#include "app/layout/utf8.h"
#include "app/output/html_text.h"
#include "app/output/output_file.h"
#include "app/output/output_formats.h"
#include "app/output/paged_sink.h"
#include "app/output/pdf_format.h"

namespace zrw::app {
namespace {

// The printable area of an A4 sheet with 1 cm margins, its long and short sides in millimetres, and the
// monospaced font's advance and line height, in ems.
constexpr double kPrintLong = 277;
constexpr double kPrintShort = 190;
constexpr double kAdvance = 0.6;
constexpr double kLineHeight = 1.2;
constexpr double kPointsPerMillimetre = 72 / 25.4;

// The page's lines as the text output has them: the band, the body, and the footer under the body's
// whole room.
std::vector<BodyLine> PageLines(const Page& page) {
  std::vector<BodyLine> lines;
  for (const std::string& line : page.header) lines.push_back({0, line});
  lines.insert(lines.end(), page.body.begin(), page.body.end());
  if (page.footer.empty()) return lines;
  for (std::size_t blank = page.body.size(); blank < page.bodyLines; ++blank) lines.push_back({});
  for (const std::string& line : page.footer) lines.push_back({0, line});
  return lines;
}

// The print font's size in points, so that the widest line and the fullest page fit the sheet.
double PrintFontSize(const std::vector<Page>& pages, PageOrientation orientation) {
  std::size_t widest = 1;
  std::size_t fullest = 1;
  for (const Page& page : pages) {
    const std::vector<BodyLine> lines = PageLines(page);
    fullest = std::max(fullest, lines.size());
    for (const BodyLine& line : lines) widest = std::max(widest, DisplayWidth(line.text));
  }
  const bool portrait = orientation == PageOrientation::Portrait;
  const double width = portrait ? kPrintShort : kPrintLong;
  const double height = portrait ? kPrintLong : kPrintShort;
  const double byWidth = width / (kAdvance * static_cast<double>(widest));
  const double byHeight = height / (kLineHeight * static_cast<double>(fullest));
  return std::min(byWidth, byHeight) * kPointsPerMillimetre;
}

// The size as the style sheet writes it, never above `size`: a page that fills its sheet exactly would
// spill its last lines onto a sheet of their own in a size rounded up.
std::string FontSizeText(double size) { return fmt::format("{:.2f}", std::floor(size * 100) / 100); }

void WriteOutline(const std::vector<OutlineEntry>& entries, std::ostream& out) {
  out << "<ul>\n";
  for (const OutlineEntry& entry : entries) {
    out << "<li><a href=\"#page-" << entry.page << "\">" << HtmlText(entry.title) << "</a>";
    if (!entry.children.empty()) {
      out << '\n';
      WriteOutline(entry.children, out);
    }
    out << "</li>\n";
  }
  out << "</ul>\n";
}

class HtmlSink : public PagedSink {
 public:
  explicit HtmlSink(const SinkInputs& inputs)
      : PagedSink(inputs, PdfSettingsOf(inputs.definition).outline), settings_(PdfSettingsOf(inputs.definition)) {}

 private:
  void Render(const std::vector<Page>& pages, const std::vector<OutlineEntry>& outline) override {
    OutputFile output(*Inputs().output);
    std::ostream& out = output.Stream();
    WriteHead(pages, out);
    if (!outline.empty()) {
      out << "<nav aria-label=\"" << HtmlText(Inputs().definition.title) << "\">\n";
      WriteOutline(outline, out);
      out << "</nav>\n";
    }
    out << "<main>\n";
    for (std::size_t number = 1; number <= pages.size(); ++number) WritePage(pages[number - 1], number, out);
    out << "</main>\n</body>\n</html>\n";
    output.Commit();
  }

  void WriteHead(const std::vector<Page>& pages, std::ostream& out) const {
    const std::string& language = Inputs().definition.language;
    const PageOrientation orientation = Inputs().definition.pageOrientation;
    out << "<!DOCTYPE html>\n<html" << (language.empty() ? "" : " lang=\"" + HtmlText(language) + "\"") << ">\n"
        << "<head>\n<meta charset=\"utf-8\">\n"
        << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        << "<title>" << HtmlText(Inputs().definition.title) << "</title>\n"
        << "<style>\n"
        << "body { margin: 0; background: #ddd; color: #000; font: 10pt/" << kLineHeight
        << " \"DejaVu Sans Mono\", monospace; }\n"
        << "nav { margin: 1em auto; padding: .5em 2em; width: max-content; max-width: 90vw; background: #fff; }\n"
        << ".page { margin: 1em auto; padding: 1.5em 2em; width: max-content; background: #fff;"
           " box-shadow: 0 0 .3em #888; }\n"
        << ".page pre { margin: 0; font: inherit; }\n"
        << ".bold { font-weight: bold; }\n"
        << ".shaded { display: inline-block; min-width: 100%; background: #e6e6e6; }\n"
        << "@page { size: A4 " << (orientation == PageOrientation::Portrait ? "portrait" : "landscape")
        << "; margin: 10mm; }\n"
        << fmt::format("@media print {{ body {{ background: none; font-size: {}pt; }} nav {{ display: none; }}"
                       " .page {{ margin: 0; padding: 0; box-shadow: none; break-after: page; }}"
                       " .page:last-child {{ break-after: auto; }} }}\n",
                       FontSizeText(PrintFontSize(pages, orientation)))
        << "</style>\n</head>\n<body>\n";
  }

  void WritePage(const Page& page, std::size_t number, std::ostream& out) const {
    out << "<section class=\"page\" id=\"page-" << number << "\"><pre>";
    for (const BodyLine& line : PageLines(page)) {
      std::vector<std::string_view> emphasis;
      if (settings_.boldSections.contains(line.section)) emphasis.push_back("bold");
      if (settings_.shadedSections.contains(line.section)) emphasis.push_back("shaded");
      if (!emphasis.empty()) out << "<span class=\"" << fmt::format("{}", fmt::join(emphasis, " ")) << "\">";
      out << HtmlText(line.text);
      if (!emphasis.empty()) out << "</span>";
      out << '\n';
    }
    out << "</pre></section>\n";
  }

  const PdfSettings& settings_;
};

}  // namespace

OutputFormat HtmlFormat() {
  return {.name = "html",
          .help = TrLater("the pages in one self-contained web page, the outline as links"),
          .file = FileUse::Required,
          .extensions = {".html", ".htm"},
          .settings = {},
          .make = [](const SinkInputs& inputs) { return std::make_unique<HtmlSink>(inputs); }};
}

}  // namespace zrw::app
