// The table of output formats.
#include "app/output/output_formats.h"

#include <algorithm>
#include <vector>

namespace zrw::app {

std::span<const OutputFormat> OutputFormats() {
  static const std::vector<OutputFormat> formats{
      TextFormat(),
      PdfFormat(),
      XlsxFormat(),
      {.name = "none", .file = FileUse::Refused, .settings = {}, .make = {}},
  };
  return formats;
}

const OutputFormat* FindOutputFormat(std::string_view name) {
  const std::span<const OutputFormat> formats = OutputFormats();
  const auto found = std::find_if(formats.begin(), formats.end(),
                                  [&](const OutputFormat& format) { return format.name == name; });
  return found != formats.end() ? &*found : nullptr;
}

const OutputFormat& NoOutputFormat() {
  const std::span<const OutputFormat> formats = OutputFormats();
  return *std::find_if(formats.begin(), formats.end(), [](const OutputFormat& format) { return !format.make; });
}

std::span<const FormatTable> FormatTables() {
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
