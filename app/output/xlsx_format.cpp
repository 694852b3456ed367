// The XLSX output: its [xlsx] settings read, and the workbook written as the sections are printed.
#include "app/output/xlsx_format.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "app/i18n/messages.h"
#include "app/output/output_file.h"
#include "app/output/output_formats.h"
#include "app/output/sheet_name.h"
#include "app/output/xlsx_report.h"
#include "app/run/paged_layout.h"

namespace zrw::app {
namespace {

constexpr std::string_view kName = "xlsx";

// A workbook holds one sheet of a name, whatever its letter case in any script; the later one in the
// file is blamed.
void CheckSheetNamesDiffer(const DefinitionReader& reader, const toml::table& sheets, std::string_view name) {
  const auto before = [](const toml::node& a, const toml::node& b) {
    return std::pair(a.source().begin.line, a.source().begin.column) <
           std::pair(b.source().begin.line, b.source().begin.column);
  };
  for (const auto& [number, sheet] : sheets) {
    const std::string text = *sheet.value<std::string>();
    for (const auto& [other, earlier] : sheets) {
      if (before(earlier, sheet) && SameSheetName(*earlier.value<std::string>(), text)) {
        reader.Fail(sheet.source(), Say("'{}': the sheet '{}' is already the sheet of section {}; sheet names must "
                                        "differ in more than letter case",
                                        fmt::format("{}.{}", name, number.str()), text, other.str()));
      }
    }
  }
}

// Free names: each key is a section number (or report_footer), its value the name of the section's sheet.
void ReadSheets(const DefinitionReader& reader, std::string_view name, const toml::node& node,
                XlsxSettings& settings) {
  for (const auto& [number, sheet] : reader.Table(node, name)) {
    const std::string key = fmt::format("{}.{}", name, number.str());
    std::string text = reader.Text(sheet, key);
    if (const auto fault = SheetNameFault(key, text)) reader.Fail(sheet.source(), *fault);
    const int section = number.str() == kReportFooterSheetKey ? kReportFooterSection : reader.SectionNumber(number);
    settings.sheets.emplace(section, std::move(text));
  }
  CheckSheetNamesDiffer(reader, reader.Table(node, name), name);
}

// Free names: each key is a field as a template writes it ("row.NomeFunc", "C1").
void ReadLabels(const DefinitionReader& reader, std::string_view name, const toml::node& node,
                XlsxSettings& settings) {
  for (const auto& [field, label] : reader.Table(node, name))
    settings.labels.emplace(field.str(), reader.Text(label, fmt::format("{}.{}", name, field.str())));
}

// Free names: each key is a section number, its value a template whose fields lead the section's sheet.
void ReadContext(const DefinitionReader& reader, std::string_view name, const toml::node& node,
                 XlsxSettings& settings) {
  for (const auto& [number, text] : reader.Table(node, name)) {
    const int section = reader.SectionNumber(number);
    settings.context.emplace(section, reader.BodyTemplate(text, fmt::format("{}.{}", name, number.str())));
    settings.contextLines.emplace(section, static_cast<int>(text.source().begin.line));
  }
}

std::vector<std::string> ReadSplitLabels(const DefinitionReader& reader, const toml::node& node, std::string_view key) {
  const auto* array = node.as_array();
  std::vector<std::string> labels;
  if (array != nullptr) {
    for (const toml::node& label : *array) labels.push_back(reader.Text(label, key));
  }
  if (labels.size() < 2) reader.Fail(node.source(), Say("'{}' must be a list of at least two column headings", key));
  return labels;
}

SheetSplit ReadSplit(const DefinitionReader& reader, const toml::node& node, std::string_view name) {
  SheetSplit split;
  split.line = static_cast<int>(node.source().begin.line);
  for (const auto& [key, value] : reader.Table(node, name)) {
    const std::string dotted = fmt::format("{}.{}", name, key.str());
    if (key.str() == "field") {
      split.field = reader.Text(value, dotted);
    } else if (key.str() == "separator") {
      split.separator = reader.Text(value, dotted);
      if (split.separator.empty()) reader.Fail(value.source(), Say("'{}' must not be empty", dotted));
    } else if (key.str() == "labels") {
      split.labels = ReadSplitLabels(reader, value, dotted);
    } else {
      reader.FailUnknownKey(key, dotted);
    }
  }
  const std::pair<const char*, bool> keys[] = {
      {"field", !split.field.empty()}, {"separator", !split.separator.empty()}, {"labels", !split.labels.empty()}};
  for (const auto& [key, given] : keys) {
    if (!given) reader.Fail(node.source(), Say("'{}' lacks the key '{}'", name, key));
  }
  return split;
}

// Free names: each key is a section number, its value how a field of the section's sheet is split.
void ReadSplits(const DefinitionReader& reader, std::string_view name, const toml::node& node,
                XlsxSettings& settings) {
  for (const auto& [number, split] : reader.Table(node, name))
    settings.splits.emplace(reader.SectionNumber(number), ReadSplit(reader, split, fmt::format("{}.{}", name, number.str())));
}

constexpr SettingsKey<XlsxSettings> kKeys[] = {
    {"sheets", &ReadSheets},
    {"labels", &ReadLabels},
    {"context", &ReadContext},
    {"split", &ReadSplits},
};

// The workbook, once whole, is written into the output file, put in place once complete.
class XlsxSink : public OutputSink {
 public:
  explicit XlsxSink(const SinkInputs& inputs)
      : file_(*inputs.output),
        workbook_(inputs.definition, XlsxSettingsOf(inputs.definition), inputs.fields, inputs.rows,
                  inputs.parameters, inputs.ranAt, *inputs.output) {}

  void Print(int section) override { workbook_.Print(section); }
  void PageEnd() override {}
  void Finish() override {
    workbook_.Finish(file_.Stream());
    file_.Commit();
  }

 private:
  OutputFile file_;
  XlsxReport workbook_;
};

}  // namespace

void XlsxSettings::BindColumns(const ColumnBinder& bind) {
  for (auto& [number, layout] : context) layout.BindColumns(bind(Say("section {}", number), contextLines.at(number)));
}

void XlsxSettings::Check(const ReportDefinition& definition) const {
  if (sheets.contains(kReportFooterSection) && !definition.reportFooter) {
    throw DefinitionError(Say("{}: 'xlsx.sheets.{}' names a sheet for the report footer, which the definition lacks "
                              "(page.report_footer).",
                              definition.file.string(), kReportFooterSheetKey));
  }
  // Each template a sheet may be laid out with, the report footer's first.
  const std::map<int, std::string> names = SheetNames(definition, *this);
  std::vector<SectionLayout> laidOut = SectionLayouts(definition);
  std::erase_if(laidOut, [&](const SectionLayout& sheet) { return !names.contains(sheet.section); });
  if (definition.reportFooter && names.contains(kReportFooterSection)) {
    laidOut.insert(laidOut.begin(), {kReportFooterSection, &*definition.reportFooter, 0, "page.report_footer"});
  }
  for (const SectionLayout& sheet : laidOut) {
    if (const auto split = splits.find(sheet.section); split != splits.end()) CheckSplit(definition, sheet, split->second);
  }
  // The report footer's few fields are its grand totals.
  for (const SectionLayout& sheet : laidOut) {
    if (sheet.section != kReportFooterSection) CheckColumnCount(definition, sheet);
  }
}

void XlsxSettings::CheckColumnCount(const ReportDefinition& definition, const SectionLayout& sheet) const {
  const std::size_t columns = SheetColumnCount(*this, sheet.section, *sheet.layout);
  if (columns <= kSheetColumns) return;
  throw DefinitionError(Say("{}:{}: the sheet of section {} would have {} columns, more than a sheet holds ({}); "
                            "show fewer fields in the section and its xlsx.context, or leave it out of xlsx.sheets.",
                            definition.file.string(), sheet.line, sheet.section,
                            GroupedNumber(static_cast<long long>(columns)),
                            GroupedNumber(static_cast<long long>(kSheetColumns))));
}

// A split of a section without a sheet splits nothing, as a sheet of a section the layout lacks shows nothing.
void XlsxSettings::CheckSplit(const ReportDefinition& definition, const SectionLayout& sheet,
                              const SheetSplit& split) const {
  const std::vector<TemplateField> fields = SheetFields(*this, sheet.section, *sheet.layout);
  if (std::none_of(fields.begin(), fields.end(), [&](const TemplateField& field) { return FieldName(field) == split.field; })) {
    throw DefinitionError(Say("{}:{}: 'xlsx.split.{}.field': the sheet of section {} shows no field '{}'.",
                              definition.file.string(), split.line, sheet.section, sheet.section, split.field));
  }
}

const XlsxSettings& XlsxSettingsOf(const ReportDefinition& definition) {
  return definition.SettingsOf<XlsxSettings>(kName);
}

OutputFormat XlsxFormat() {
  return {.name = kName,
          .help = TrLater("a workbook, a sheet per kind of printed line"),
          .file = FileUse::Required,
          .extensions = {".xlsx"},
          .settings = FormatTableOf(kName, kKeys),
          .make = [](const SinkInputs& inputs) { return std::make_unique<XlsxSink>(inputs); }};
}

}  // namespace zrw::app
