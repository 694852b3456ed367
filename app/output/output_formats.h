// The output formats of `zrw print`, one row each: what the command line offers and says in its help,
// how its options are checked, which tables a definition may give and what receives the printed
// sections all come from this table. A new format is a file of its own (its settings, its sink and its
// row) and a line in output_formats.cpp.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/definition/format_table.h"
#include "app/output/output_sink.h"

namespace zrw::app {

// Whether a format writes a file (-o).
enum class FileUse {
  Optional,  // standard output without one
  Required,
  Refused,   // it writes nothing
};

struct OutputFormat {
  std::string_view name;  // as --format takes it
  const char* help = "";  // what it writes, one line of --help (marked with TrLater, shown through Tr)
  FileUse file = FileUse::Required;
  // The file name endings it owns, lower case (".pdf"): an output file's chooses its format.
  std::vector<std::string_view> extensions;
  std::optional<FormatTable> settings;  // its table of the definition, if it reads one
  // Makes the output of a run; empty for a format that writes nothing.
  std::function<std::unique_ptr<OutputSink>(const SinkInputs& inputs)> make;
};

// Every format, the default (text) first.
std::span<const OutputFormat> OutputFormats();
// The format named `name` (as --format takes it); nothing when there is none.
const OutputFormat* FindOutputFormat(std::string_view name);
// The format that owns the extension of `file`, whatever its letter case; nothing when none does.
const OutputFormat* FormatOfFile(const std::filesystem::path& file);
// Every format's extensions, in the table's order.
std::vector<std::string> FormatExtensions();
// The format that writes nothing (`none`), whose runs only check.
const OutputFormat& NoOutputFormat();
// The formats' tables, for reading a definition.
std::span<const FormatTable> FormatTables();

// The rows, each defined in its format's file.
OutputFormat TextFormat();
OutputFormat PdfFormat();
OutputFormat XlsxFormat();
OutputFormat HtmlFormat();
OutputFormat CsvFormat();

}  // namespace zrw::app
