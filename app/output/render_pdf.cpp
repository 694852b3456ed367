// Drawing pages into a PDF with cairo and pango.
//
// Every character stands in its column of a monospaced grid, so the columns of the text output stay
// aligned; the first band line (the title) and the bold sections use the bold face.
#include "app/output/render_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fmt/format.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/i18n/messages.h"
#include "app/layout/template.h"
#include "app/output/pdf_open_outline.h"
#include "host/exception.h"

namespace zrw::app {
namespace {

constexpr double kSheetLong = 841.89;  // A4's sides, in points
constexpr double kSheetShort = 595.28;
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

struct Sheet {
  double width;
  double height;
};

Sheet SheetOf(PageOrientation orientation) {
  if (orientation == PageOrientation::Portrait) return {kSheetShort, kSheetLong};
  return {kSheetLong, kSheetShort};
}

struct Metrics {
  std::size_t columns = 1;
  std::size_t lines = 1;
};

Metrics Measure(const std::vector<Page>& pages) {
  Metrics metrics;
  for (const Page& page : pages) {
    const std::size_t body = page.footer.empty() ? page.body.size() : std::max(page.body.size(), page.bodyLines);
    metrics.lines = std::max(metrics.lines, page.header.size() + body + page.footer.size());
    for (const std::string& line : page.footer)
      metrics.columns = std::max(metrics.columns, DisplayWidth(line));
    for (const std::string& line : page.header)
      metrics.columns = std::max(metrics.columns, DisplayWidth(line));
    for (const BodyLine& line : page.body)
      metrics.columns = std::max(metrics.columns, DisplayWidth(line.text));
  }
  return metrics;
}

// Lookups by a view of the text, which allocate nothing.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

// A glyph of a character as shown, in the font that draws it (the monospaced face, or a fallback),
// placed from the character's left edge on the baseline.
struct Glyph {
  cairo_scaled_font_t* font = nullptr;
  unsigned long index = 0;
  double dx = 0;
  double dy = 0;
};

// A character as shown, drawn: its glyphs (a base and its marks, a cluster of a script, an emoji
// sequence; none for a blank) and how far they advance.
struct DrawnCharacter {
  std::vector<Glyph> glyphs;
  double advance = 0;
};

// The glyphs of one face: each distinct character as shown is shaped by pango (which falls back on
// the installed fonts that have it) the first time it is drawn, so a page is drawn from glyph ids
// placed on the grid of columns, with no text layout per line. Placing every character in its own
// columns also keeps a line left to right whatever its scripts. A character no installed font has is
// drawn as U+FFFD, and the first of them is kept in `missing` to be told.
class GlyphCache {
 public:
  GlyphCache(cairo_t* cairo, const PangoFontDescription& font, char32_t& missing)
      : layout_(Layout(cairo, font)), missing_(missing) {}
  ~GlyphCache() {
    for (cairo_scaled_font_t* font : fonts_) cairo_scaled_font_destroy(font);
  }
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  const DrawnCharacter& Of(std::string_view character) {
    if (character.size() == 1 || (character.size() == 2 && ValidSequenceLength(character) == 2)) {
      const auto code = character.size() == 1 ? static_cast<unsigned char>(character[0])
                                              : ((character[0] & 0x1f) << 6) | (character[1] & 0x3f);
      if (!directKnown_[code]) {
        direct_[code] = Shape(character);
        directKnown_[code] = true;
      }
      return direct_[code];
    }
    const auto found = others_.find(character);
    if (found != others_.end()) return found->second;
    return others_.emplace(std::string(character), Shape(character)).first->second;
  }

 private:
  static constexpr std::size_t kDirect = 0x800;  // Latin, Greek, Cyrillic and the like: looked up directly
  static constexpr std::string_view kReplacement = "\uFFFD";

  DrawnCharacter Shape(std::string_view character) {
    if (character == " ") return {};
    // A byte of no UTF-8 shows as the replacement character.
    if (ValidSequenceLength(character) == 0) return character == kReplacement ? DrawnCharacter{} : Shape(kReplacement);
    pango_layout_set_text(layout_.get(), character.data(), static_cast<int>(character.size()));
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout_.get(), 0);
    DrawnCharacter drawn;
    for (GSList* runs = line == nullptr ? nullptr : line->runs; runs != nullptr; runs = runs->next) {
      const auto* run = static_cast<const PangoGlyphItem*>(runs->data);
      cairo_scaled_font_t* font = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(run->item->analysis.font));
      for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
        const PangoGlyphInfo& info = run->glyphs->glyphs[i];
        if ((info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0) return Missing(info.glyph & ~PANGO_GLYPH_UNKNOWN_FLAG, character);
        if (info.glyph != PANGO_GLYPH_EMPTY && font != nullptr) {
          drawn.glyphs.push_back(Glyph{font, info.glyph, drawn.advance + Points(info.geometry.x_offset),
                                       Points(info.geometry.y_offset)});
        }
        drawn.advance += Points(info.geometry.width);
      }
    }
    for (const Glyph& glyph : drawn.glyphs) fonts_.push_back(cairo_scaled_font_reference(glyph.font));
    return drawn;
  }

  // What no installed font has shows as the replacement character, as a byte of no UTF-8 does.
  DrawnCharacter Missing(PangoGlyph character, std::string_view text) {
    if (text == kReplacement) return {};
    if (missing_ == 0) missing_ = static_cast<char32_t>(character);
    return Shape(kReplacement);
  }

  static double Points(int units) { return units / static_cast<double>(PANGO_SCALE); }

  LayoutPtr layout_;
  char32_t& missing_;
  std::array<DrawnCharacter, kDirect> direct_{};
  std::array<bool, kDirect> directKnown_{};
  std::unordered_map<std::string, DrawnCharacter, TextHash, std::equal_to<>> others_;
  std::vector<cairo_scaled_font_t*> fonts_;  // referenced while the cache lives
};

class PageDrawer {
 public:
  PageDrawer(cairo_t* cairo, double fontSize, std::size_t columns, const PdfStyle& style, char32_t& missing)
      : cairo_(cairo),
        sheet_(SheetOf(style.orientation)),
        lineHeight_(fontSize * kLineSpacing),
        columns_(columns),
        regularFont_(Font(fontSize, PANGO_WEIGHT_NORMAL)),
        boldFont_(Font(fontSize, PANGO_WEIGHT_BOLD)),
        regular_(cairo, *regularFont_, missing),
        bold_(cairo, *boldFont_, missing),
        baseline_(Baseline(cairo, *regularFont_)),
        advance_(Advance(regular_.Of("0").glyphs.front())),
        style_(style) {}

  void Draw(const Page& page) {
    double y = kMargin;
    for (std::size_t i = 0; i < page.header.size(); ++i) {
      DrawLine(page.header[i], y, i == 0 ? bold_ : regular_);
      y += lineHeight_;
    }
    for (const BodyLine& line : page.body) {
      if (style_.shadedSections.contains(line.section)) Shade(y);
      DrawLine(line.text, y, style_.boldSections.contains(line.section) ? bold_ : regular_);
      y += lineHeight_;
    }
    y = kMargin + (page.header.size() + std::max(page.body.size(), page.bodyLines)) * lineHeight_;
    for (const std::string& line : page.footer) {
      DrawLine(line, y, regular_);
      y += lineHeight_;
    }
    cairo_show_page(cairo_);
  }

 private:
  // The face's own advance: glyphs placed at it are written as plain runs of text, not one by one.
  static double Advance(const Glyph& zero) {
    cairo_glyph_t glyph{zero.index, 0, 0};
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(zero.font, &glyph, 1, &extents);
    return extents.x_advance;
  }

  static double Baseline(cairo_t* cairo, const PangoFontDescription& font) {
    const LayoutPtr layout = Layout(cairo, font);
    pango_layout_set_text(layout.get(), "0", 1);
    return pango_layout_get_baseline(layout.get()) / static_cast<double>(PANGO_SCALE);
  }

  // Each character as shown in its columns, as the text counts them; a line wider than the page is
  // cut, its last column showing '…'.
  void DrawLine(const std::string& text, double y, GlyphCache& glyphs) {
    if (text.empty()) return;
    const bool cut = DisplayWidth(text) > columns_;
    const double baseline = y + baseline_;
    std::size_t column = 0;
    ShownCharacters characters(text);
    for (ShownCharacter character; column < columns_ && characters.Next(character);) {
      if (cut && column + character.columns >= columns_) {
        Place(glyphs.Of(kEllipsis), column, 1, baseline);
        break;
      }
      Place(glyphs.Of(character.text), column, character.columns, baseline);
      column += character.columns;
    }
    Flush();
  }

  // A character narrower than its columns (a fallback face's, or a wide one's) stands in their middle.
  // Glyphs of one font in a row are drawn in one call.
  void Place(const DrawnCharacter& character, std::size_t column, std::size_t columns, double baseline) {
    const double room = columns * advance_ - character.advance;
    const double left = kMargin + column * advance_ + (room > kCentringSlack ? room / 2 : 0);
    for (const Glyph& glyph : character.glyphs) {
      if (glyph.font != runFont_) Flush();
      runFont_ = glyph.font;
      run_.push_back(cairo_glyph_t{glyph.index, left + glyph.dx, baseline + glyph.dy});
    }
  }

  void Flush() {
    if (run_.empty()) return;
    cairo_set_source_rgb(cairo_, 0, 0, 0);
    cairo_set_scaled_font(cairo_, runFont_);
    cairo_show_glyphs(cairo_, run_.data(), static_cast<int>(run_.size()));
    run_.clear();
    runFont_ = nullptr;
  }

  // The band spans the columns of the widest line (the band's rules), not the page.
  void Shade(double y) {
    cairo_set_source_rgb(cairo_, kShade, kShade, kShade);
    cairo_rectangle(cairo_, kMargin - kBandOverhang, y, columns_ * advance_ + 2 * kBandOverhang, lineHeight_);
    cairo_fill(cairo_);
  }

  static constexpr std::string_view kEllipsis = "\u2026";
  // Points by which a character may fall short of its column and still stand at its left edge: the
  // monospaced face's own glyphs, whose advance pango rounds.
  static constexpr double kCentringSlack = 0.05;
  static constexpr double kBandOverhang = 2.0;  // points past the first and last column

  cairo_t* cairo_;
  Sheet sheet_;
  double lineHeight_;
  std::size_t columns_;
  FontPtr regularFont_;
  FontPtr boldFont_;
  GlyphCache regular_;
  GlyphCache bold_;
  double baseline_;
  double advance_;
  const PdfStyle& style_;
  std::vector<cairo_glyph_t> run_;
  cairo_scaled_font_t* runFont_ = nullptr;
};

// A failed write is left to the stream's owner, which knows the system's reason (a full disk, a file
// size limit).
void Check(cairo_status_t status, const std::filesystem::path& file) {
  if (status != CAIRO_STATUS_SUCCESS && status != CAIRO_STATUS_WRITE_ERROR) {
    throw Exception(Say("Cannot write the PDF file '{}': {}.", file.string(), cairo_status_to_string(status)));
  }
}

void OpenWithOutline(std::string_view drawn, std::ostream& out, const std::filesystem::path& file) {
  try {
    WriteOpeningWithOutline(drawn, out);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::runtime_error& error) {
    throw Exception(Say("Cannot write the PDF file '{}': {}.", file.string(), error.what()));
  }
}

// The entries under `parent`, the outermost open so a reader shows the level below them.
void AddOutline(cairo_surface_t* surface, const std::vector<OutlineEntry>& entries, int parent, int pages) {
  for (const OutlineEntry& entry : entries) {
    const std::string link = fmt::format("page={}", std::clamp(entry.page, 1, std::max(pages, 1)));
    const int id = cairo_pdf_surface_add_outline(
        surface, parent, entry.title.c_str(), link.c_str(),
        parent == CAIRO_PDF_OUTLINE_ROOT ? CAIRO_PDF_OUTLINE_FLAG_OPEN : static_cast<cairo_pdf_outline_flags_t>(0));
    AddOutline(surface, entry.children, id, pages);
  }
}

cairo_status_t WriteToStream(void* closure, const unsigned char* data, unsigned int length) {
  auto& out = *static_cast<std::ostream*>(closure);
  out.write(reinterpret_cast<const char*>(data), length);
  return out ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

cairo_status_t WriteToText(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

void LoadPdfFonts() {
  std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter> surface(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
  std::unique_ptr<cairo_t, CairoDeleter> cairo(cairo_create(surface.get()));
  CharacterAdvance(cairo.get());
}

char32_t WritePdfPages(const std::vector<Page>& pages, const PdfStyle& style, std::ostream& out,
                   const std::filesystem::path& file, const PageProgress& progress) {
  const Sheet sheet = SheetOf(style.orientation);
  // A document with an outline opens showing it, which only a second pass can tell the viewer.
  const bool showOutline = !style.outline.empty();
  std::string document;
  std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter> surface(
      showOutline ? cairo_pdf_surface_create_for_stream(WriteToText, &document, sheet.width, sheet.height)
                  : cairo_pdf_surface_create_for_stream(WriteToStream, &out, sheet.width, sheet.height));
  Check(cairo_surface_status(surface.get()), file);
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, style.title.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "zrw");
  if (!style.subject.empty())
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_SUBJECT, style.subject.c_str());
  std::unique_ptr<cairo_t, CairoDeleter> cairo(cairo_create(surface.get()));

  const Metrics metrics = Measure(pages);
  const double byWidth = (sheet.width - 2 * kMargin) / (metrics.columns * CharacterAdvance(cairo.get()));
  const double byHeight = (sheet.height - 2 * kMargin) / (metrics.lines * kLineSpacing);
  char32_t missing = 0;
  PageDrawer drawer(cairo.get(), std::min({kMaxFontSize, byWidth, byHeight}), metrics.columns, style, missing);
  const int count = static_cast<int>(pages.size());
  for (int drawn = 0; drawn < count;) {
    drawer.Draw(pages[drawn]);
    if (progress) progress(++drawn, count);
    else ++drawn;
  }
  AddOutline(surface.get(), style.outline, CAIRO_PDF_OUTLINE_ROOT, count);

  cairo_surface_finish(surface.get());
  Check(cairo_status(cairo.get()), file);
  Check(cairo_surface_status(surface.get()), file);
  if (showOutline) OpenWithOutline(document, out, file);
  return missing;
}

}  // namespace zrw::app
