// The PDF output: its [pdf] settings read, and the pages drawn once the run is over.
#include "app/output/pdf_format.h"

#include <fmt/format.h>
#include <glib.h>

#include <cstdint>
#include <iostream>
#include <string_view>

#include "app/i18n/messages.h"
#include "app/output/output_file.h"
#include "app/output/output_formats.h"
#include "app/output/paged_sink.h"
#include "app/output/render_pdf.h"
#include "app/run/progress_bar.h"

namespace zrw::app {
namespace {

// Reads the definition's [pdf] table into PdfSettings and draws the laid-out pages into a PDF file
// with them. kKeys pairs each key with the function that reads it, and PdfFormat puts those keys
// and the maker of a PdfSink into one row. Once the run is over, the sink's Render passes the
// pages to WritePdfFile, which looks the settings up through PdfSettingsOf, draws into an
// OutputFile and commits it last.
constexpr std::string_view kName = "pdf";
constexpr int kMaxOutlineLevel = 9;

// A list of tables, each { section = N, level = L, title = "..." }.
void ReadOutline(const DefinitionReader& reader, std::string_view name, const toml::node& node,
                 PdfSettings& settings) {
  const auto* array = node.as_array();
  // Relies on Fail not returning, as the array is dereferenced next.
  if (array == nullptr) reader.Fail(node.source(), Say("'{}' must be a list of tables ([[{}]])", name, name));
  for (const toml::node& item : *array) {
    const toml::table& table = reader.Table(item, name);
    OutlineLevel level;
    // Keys may come in any order, so these flags are judged only after the whole table is read.
    bool hasSection = false;
    bool hasTitle = false;
    for (const auto& [key, value] : table) {
      const std::string full = fmt::format("{}.{}", name, key.str());
      if (key.str() == "section") {
        level.section = reader.SectionOrBand(value, full);
        hasSection = true;
      } else if (key.str() == "level") {
        // Levels 1 to 9 are accepted; a table without the key keeps the default of OutlineLevel,
        // as it does for mark.
        level.level = reader.WholeNumber(value, full, 1, kMaxOutlineLevel);
      } else if (key.str() == "mark") {
        level.mark = reader.Boolean(value, full);
      } else if (key.str() == "title") {
        level.title = reader.ParameterTemplate(value, full);
        hasTitle = true;
      } else {
        reader.FailUnknownKey(key, full);
      }
    }
    if (!hasSection || !hasTitle) reader.Fail(item.source(), Say("'{}' needs a section and a title", name));
    settings.outline.levels.push_back(std::move(level));
  }
}

constexpr SettingsKey<PdfSettings> kKeys[] = {
    {"bold", [](const DefinitionReader& reader, std::string_view name, const toml::node& node,
                PdfSettings& settings) { settings.boldSections = reader.SectionOrBandList(node, name); }},
    {"shaded", [](const DefinitionReader& reader, std::string_view name, const toml::node& node,
                  PdfSettings& settings) { settings.shadedSections = reader.SectionOrBandList(node, name); }},
    {"subject", [](const DefinitionReader& reader, std::string_view name, const toml::node& node,
                   PdfSettings& settings) { settings.subject = reader.ParameterTemplate(node, name); }},
    {"outline", &ReadOutline},
    {"outline_trailing", [](const DefinitionReader& reader, std::string_view name, const toml::node& node,
                            PdfSettings& settings) { settings.outline.trailing = reader.SectionList(node, name); }},
};

class PdfSink : public PagedSink {
 public:
  // The outline handed on lives in the definition's settings, not in the sink, so it lasts as long
  // as the definition does.
  explicit PdfSink(const SinkInputs& inputs) : PagedSink(inputs, PdfSettingsOf(inputs.definition).outline) {
    LoadPdfFonts();
  }

 private:
  void Render(const std::vector<Page>& pages, const std::vector<OutlineEntry>& outline) override {
    // The path is dereferenced unchecked: the row's FileUse::Required is what promises that there
    // is one.
    WritePdfFile(Inputs(), pages, outline, *Inputs().output);
  }
};

void SayMissingCharacter(char32_t character) {
  // Six bytes is the room g_unichar_to_utf8 asks for; it adds no terminating null, so the length
  // goes along with the text.
  char text[6];
  const int length = g_unichar_to_utf8(static_cast<gunichar>(character), text);
  std::cerr << Say("zrw: no installed font has the character '{}' (U+{:04X}): the PDF shows it, and any other "
                   "such character, as '\uFFFD'; install a font that has it to see it drawn.",
                   std::string_view(text, static_cast<std::size_t>(length)), static_cast<std::uint32_t>(character))
            << '\n';
}

}  // namespace

const PdfSettings& PdfSettingsOf(const ReportDefinition& definition) {
  return definition.SettingsOf<PdfSettings>(kName);
}

void WritePdfFile(const SinkInputs& inputs, const std::vector<Page>& pages, const std::vector<OutlineEntry>& outline,
                  const std::filesystem::path& file, const PageProgress& heard) {
  const PdfSettings& settings = PdfSettingsOf(inputs.definition);
  // Opened before drawing, so a destination that cannot be written is refused before any page is
  // drawn.
  OutputFile output(file);
  const PdfStyle style{inputs.definition.title,
                       settings.subject ? settings.subject->RenderLine(0, inputs.fields) : std::string(),
                       settings.boldSections, settings.shadedSections, outline,
                       inputs.definition.pageOrientation};
  ProgressBar drawing(stderr, inputs.showProgress, Tr("Drawing pages"), ProgressUnit::Pages);
  // An exception from the drawing or from `heard` skips Commit, and a regular destination file
  // then stays as it was.
  const char32_t missing = WritePdfPages(pages, style, output.Stream(), file, [&](int drawn, int count) {
    drawing.Update(drawn, count);
    if (heard) heard(drawn, count);
  });
  drawing.Finish();
  output.Commit();
  // Said only after the commit, so a failed write raises without this message; 0 means that no
  // character was missing.
  if (missing != 0) SayMissingCharacter(missing);
}

OutputFormat PdfFormat() {
  return {.name = kName,
          .help = TrLater("the pages on A4 sheets, the outline as bookmarks"),
          .file = FileUse::Required,
          .extensions = {".pdf"},
          .settings = FormatTableOf(kName, kKeys),
          .make = [](const SinkInputs& inputs) { return std::make_unique<PdfSink>(inputs); }};
}

}  // namespace zrw::app
