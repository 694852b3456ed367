// The table of output formats.
#include "app/output/output_formats.h"

#include <algorithm>
#include <vector>

#include "app/i18n/messages.h"

namespace zrw::app {

// Keeps the output formats in one table, built on the first call and alive until the process
// exits, so the pointers and spans handed out stay valid. The lookups by name and by file
// extension, the list of extensions and the definition tables are all derived from its rows, in
// their order, so a new row reaches them without further change.
std::span<const OutputFormat> OutputFormats() {
  static const std::vector<OutputFormat> formats{
      TextFormat(),
      PdfFormat(),
      XlsxFormat(),
      HtmlFormat(),
      CsvFormat(),
      {.name = "none",
       .help = TrLater("writes nothing, for timing, tracing and checking"),
       .file = FileUse::Refused, .extensions = {}, .settings = {}, .make = {}},
  };
  return formats;
}

const OutputFormat* FindOutputFormat(std::string_view name) {
  const std::span<const OutputFormat> formats = OutputFormats();
  const auto found = std::find_if(formats.begin(), formats.end(),
                                  [&](const OutputFormat& format) { return format.name == name; });
  return found != formats.end() ? &*found : nullptr;
}

const OutputFormat* FormatOfFile(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  // Lowers A to Z only, whatever the locale, to match the lower-case endings in the rows:
  // Report.PDF gives .pdf.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  const std::span<const OutputFormat> formats = OutputFormats();
  const auto found = std::find_if(formats.begin(), formats.end(), [&](const OutputFormat& format) {
    return std::find(format.extensions.begin(), format.extensions.end(), extension) != format.extensions.end();
  });
  return found != formats.end() ? &*found : nullptr;
}

std::vector<std::string> FormatExtensions() {
  std::vector<std::string> extensions;
  for (const OutputFormat& format : OutputFormats()) extensions.insert(extensions.end(), format.extensions.begin(), format.extensions.end());
  return extensions;
}

const OutputFormat& NoOutputFormat() {
  const std::span<const OutputFormat> formats = OutputFormats();
  // Dereferenced without a check, so the table must keep a row whose make is empty, as the none
  // row's is.
  return *std::find_if(formats.begin(), formats.end(), [](const OutputFormat& format) { return !format.make; });
}

std::span<const FormatTable> FormatTables() {
  // Copied once from the rows that have settings; the none row adds nothing.
  static const std::vector<FormatTable> tables = [] {
    std::vector<FormatTable> read;
    for (const OutputFormat& format : OutputFormats()) {
      if (format.settings) read.push_back(*format.settings);
    }
    return read;
  }();
  return tables;
}

}  // namespace zrw::app
