// Drawing pages into a PDF with cairo and pango.
//
// Every line is laid out on its own in a monospaced font, so the columns of the text output stay
// aligned; the first band line (the title) and the bold sections use the bold face.
#include "app/output/render_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fmt/format.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>
#include <ostream>

#include "app/layout/template.h"
#include "host/exception.h"

namespace zrw::app {
namespace {

constexpr double kPageWidth = 841.89;  // A4 landscape, in points
constexpr double kPageHeight = 595.28;
constexpr double kMargin = 28.0;
constexpr double kMaxFontSize = 10.0;
constexpr double kLineSpacing = 1.15;
constexpr double kShade = 0.9;
constexpr const char* kFontFamily = "DejaVu Sans Mono";

struct CairoSurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoDeleter {
  void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};
struct LayoutDeleter {
  void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
struct FontDeleter {
  void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;
using FontPtr = std::unique_ptr<PangoFontDescription, FontDeleter>;

FontPtr Font(double size, PangoWeight weight) {
  FontPtr font(pango_font_description_new());
  pango_font_description_set_family(font.get(), kFontFamily);
  pango_font_description_set_absolute_size(font.get(), size * PANGO_SCALE);
  pango_font_description_set_weight(font.get(), weight);
  return font;
}

LayoutPtr Layout(cairo_t* cairo, const PangoFontDescription& font) {
  LayoutPtr layout(pango_cairo_create_layout(cairo));
  pango_layout_set_font_description(layout.get(), &font);
  return layout;
}

// Width of one character of the font at size 1.
double CharacterAdvance(cairo_t* cairo) {
  constexpr double kProbeSize = 100.0;
  constexpr int kProbeLength = 10;
  const FontPtr font = Font(kProbeSize, PANGO_WEIGHT_NORMAL);
  const LayoutPtr layout = Layout(cairo, *font);
  pango_layout_set_text(layout.get(), std::string(kProbeLength, '0').c_str(), -1);
  int width = 0;
  int height = 0;
  pango_layout_get_size(layout.get(), &width, &height);
  return width / static_cast<double>(PANGO_SCALE) / kProbeLength / kProbeSize;
}

struct Metrics {
  std::size_t columns = 1;
  std::size_t lines = 1;
};

Metrics Measure(const std::vector<Page>& pages) {
  Metrics metrics;
  for (const Page& page : pages) {
    metrics.lines = std::max(metrics.lines, page.header.size() + page.body.size());
    for (const std::string& line : page.header)
      metrics.columns = std::max(metrics.columns, DisplayWidth(line));
    for (const BodyLine& line : page.body)
      metrics.columns = std::max(metrics.columns, DisplayWidth(line.text));
  }
  return metrics;
}

class PageDrawer {
 public:
  PageDrawer(cairo_t* cairo, double fontSize, const PdfStyle& style)
      : cairo_(cairo),
        lineHeight_(fontSize * kLineSpacing),
        regularFont_(Font(fontSize, PANGO_WEIGHT_NORMAL)),
        boldFont_(Font(fontSize, PANGO_WEIGHT_BOLD)),
        regular_(Layout(cairo, *regularFont_)),
        bold_(Layout(cairo, *boldFont_)),
        style_(style) {}

  void Draw(const Page& page) {
    double y = kMargin;
    for (std::size_t i = 0; i < page.header.size(); ++i) {
      DrawLine(page.header[i], y, i == 0 ? bold_.get() : regular_.get());
      y += lineHeight_;
    }
    for (const BodyLine& line : page.body) {
      if (style_.shadedSections.contains(line.section)) Shade(y);
      DrawLine(line.text, y, style_.boldSections.contains(line.section) ? bold_.get() : regular_.get());
      y += lineHeight_;
    }
    cairo_show_page(cairo_);
  }

 private:
  void DrawLine(const std::string& text, double y, PangoLayout* layout) {
    if (text.empty()) return;
    cairo_set_source_rgb(cairo_, 0, 0, 0);
    cairo_move_to(cairo_, kMargin, y);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    pango_cairo_show_layout(cairo_, layout);
  }

  void Shade(double y) {
    cairo_set_source_rgb(cairo_, kShade, kShade, kShade);
    cairo_rectangle(cairo_, kMargin - 2, y, kPageWidth - 2 * kMargin + 4, lineHeight_);
    cairo_fill(cairo_);
  }

  cairo_t* cairo_;
  double lineHeight_;
  FontPtr regularFont_;
  FontPtr boldFont_;
  LayoutPtr regular_;
  LayoutPtr bold_;
  const PdfStyle& style_;
};

// A failed write is left to the stream's owner, which knows the system's reason (a full disk, a file
// size limit).
void Check(cairo_status_t status, const std::filesystem::path& file) {
  if (status != CAIRO_STATUS_SUCCESS && status != CAIRO_STATUS_WRITE_ERROR) {
    throw Exception(
        fmt::format("Cannot write the PDF file '{}': {}.", file.string(), cairo_status_to_string(status)));
  }
}

cairo_status_t WriteToStream(void* closure, const unsigned char* data, unsigned int length) {
  auto& out = *static_cast<std::ostream*>(closure);
  out.write(reinterpret_cast<const char*>(data), length);
  return out ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

void WritePdfPages(const std::vector<Page>& pages, const PdfStyle& style, std::ostream& out,
                   const std::filesystem::path& file) {
  std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter> surface(
      cairo_pdf_surface_create_for_stream(WriteToStream, &out, kPageWidth, kPageHeight));
  Check(cairo_surface_status(surface.get()), file);
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, style.title.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "zrw");
  std::unique_ptr<cairo_t, CairoDeleter> cairo(cairo_create(surface.get()));

  const Metrics metrics = Measure(pages);
  const double byWidth = (kPageWidth - 2 * kMargin) / (metrics.columns * CharacterAdvance(cairo.get()));
  const double byHeight = (kPageHeight - 2 * kMargin) / (metrics.lines * kLineSpacing);
  PageDrawer drawer(cairo.get(), std::min({kMaxFontSize, byWidth, byHeight}), style);
  for (const Page& page : pages) drawer.Draw(page);

  cairo_surface_finish(surface.get());
  Check(cairo_status(cairo.get()), file);
  Check(cairo_surface_status(surface.get()), file);
}

}  // namespace zrw::app
