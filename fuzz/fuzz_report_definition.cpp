// The report definition and template reader on any text: the bytes are read as a line template and,
// written to a file, as a report definition. Each either reads, binds its row columns and renders
// every line, or fails with TemplateError or DefinitionError (a column the data lacks, with the
// runtime's Exception); nothing else may escape.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/definition/report_definition.h"
#include "app/layout/template.h"
#include "app/output/output_formats.h"
#include "host/exception.h"

namespace {

using zrw::app::FieldSource;
using zrw::app::Template;
using zrw::app::TemplateField;

// Answers every field with a value of the field's own length class: short, wide or multi-byte.
class SampleValues : public FieldSource {
 public:
  std::string Text(const TemplateField& field) const override {
    switch (field.slot % 3) {
      case 0:
        return field.name;
      case 1:
        return std::string(static_cast<std::size_t>(field.width) + 1, 'x');
      default:
        return "Provisão de férias ç";
    }
  }
};

// Columns whose name starts with a letter up to 'm' exist; the others raise as the host's binding does.
int ColumnIndex(std::string_view column) {
  if (column.empty()) std::abort();  // the parser must never hand out an empty column name
  const char first = static_cast<char>(column.front() | 0x20);
  if (first < 'a' || first > 'm') throw Exception("Campo '" + std::string(column) + "' não encontrado.");
  return first - 'a';
}

void RenderAll(Template& layout) {
  try {
    layout.BindColumns(ColumnIndex);
  } catch (const Exception&) {
    return;
  }
  const SampleValues values;
  for (std::size_t line = 0; line < layout.Lines().size(); ++line) (void)layout.RenderLine(line, values);
}

void ReadTemplate(std::string_view text) {
  try {
    Template layout = Template::Parse(text);
    RenderAll(layout);
  } catch (const zrw::app::TemplateError&) {
  }
}

// The file the definitions are written to, one per fuzzing process, removed at exit.
struct ScratchFile {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("zrw-fuzz-definition-" + std::to_string(getpid()) + ".toml");
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
};

const std::filesystem::path& DefinitionFile() {
  static const ScratchFile file;
  return file.path;
}

void ReadDefinition(std::string_view text) {
  {
    std::ofstream out(DefinitionFile(), std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  try {
    zrw::app::ReportDefinition definition = zrw::app::LoadReportDefinition(DefinitionFile(), zrw::app::FormatTables());
    RenderAll(definition.pageHeader);
    for (auto& [number, layout] : definition.sections) RenderAll(layout);
  } catch (const zrw::app::DefinitionError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ReadTemplate(text);
  ReadDefinition(text);
  return 0;
}
