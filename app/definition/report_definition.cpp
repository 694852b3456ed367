// Reading a report definition from TOML, with the file and line of every fault.
#include "app/definition/report_definition.h"

#include <fmt/format.h>
#include <fmt/std.h>
#include <toml++/toml.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "app/definition/closest_name.h"
#include "app/definition/parameter_reader.h"
#include "app/definition/reconciliation_reader.h"
#include "app/definition/toml_bounds.h"
#include "app/i18n/messages.h"
#include "host/exception.h"
#include "host/payroll.h"
#include "runtime/default_database.h"
#include "runtime/sql_placeholders.h"

namespace zrw::app {
namespace {

constexpr int kMaxPageLines = 10'000;
constexpr std::size_t kMaxSheetName = 31;
constexpr int kMinPageWidth = 20;
constexpr int kMaxOutlineLevel = 9;
constexpr int kMaxPageWidth = 1000;
constexpr const char* kSheetNameForbidden = "[]:*?/\\";

class Reader {
 public:
  explicit Reader(std::filesystem::path file) : file_(std::move(file)) {}

  [[noreturn]] void Fail(const toml::source_region& where, std::string_view reason) const {
    FailAt(file_, where, reason);
  }

  std::string Text(const toml::node& node, std::string_view key) const {
    const auto* text = node.as_string();
    if (text == nullptr) Fail(node.source(), Say("'{}' must be a text", key));
    return text->get();
  }

  Template ParsedTemplate(const toml::node& node, std::string_view key) const {
    const std::string text = Text(node, key);
    try {
      return Template::Parse(text);
    } catch (const TemplateError& error) {
      Fail(node.source(), Say("template '{}': {}", key, error.what()));
    }
  }

  // A template printed in the body, where no page is known yet: `page.` fields belong to the page band.
  Template BodyTemplate(const toml::node& node, std::string_view key) const {
    Template parsed = ParsedTemplate(node, key);
    parsed.ForEachField([&](const TemplateField& field) {
      if (field.kind == FieldSourceKind::PageNumber || field.kind == FieldSourceKind::PageCount) {
        Fail(node.source(), Say("template '{}' shows '{}', which only the page header ('page.header') can show",
                                key, FieldName(field)));
      }
    });
    return parsed;
  }

  int SectionNumber(const toml::key& key) const {
    int number = 0;
    const std::string_view text = key.str();
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end != text.data() + text.size() || number < 1 || number > kMaxSection) {
      Fail(key.source(), Say("section '{}' must be a number from 1 to {}", text, kMaxSection));
    }
    // "08" and "8" would be two keys for one section, the one silently taking the other's place.
    if (text != std::to_string(number)) {
      Fail(key.source(), Say("section '{}' must be written {}, without leading zeros", text, number));
    }
    return number;
  }

  // The node's whole number when it lies from `least` to `most`.
  static std::optional<std::int64_t> NumberWithin(const toml::node& node, std::int64_t least,
                                                  std::int64_t most) {
    const auto* number = node.as_integer();
    if (number == nullptr || number->get() < least || number->get() > most) return std::nullopt;
    return number->get();
  }

  int WholeNumber(const toml::node& node, std::string_view key, int least, int most) const {
    const auto number = NumberWithin(node, least, most);
    if (!number) Fail(node.source(), Say("'{}' must be a whole number from {} to {}", key, least, most));
    return static_cast<int>(*number);
  }

  const toml::table& Table(const toml::node& node, std::string_view key) const {
    const auto* table = node.as_table();
    if (table == nullptr) Fail(node.source(), Say("'{}' must be a table", key));
    return *table;
  }

  std::set<int> SectionList(const toml::node& node, std::string_view key) const {
    const auto* array = node.as_array();
    if (array == nullptr) Fail(node.source(), Say("'{}' must be a list of section numbers", key));
    std::set<int> sections;
    for (const toml::node& item : *array) {
      const auto number = NumberWithin(item, 1, kMaxSection);
      if (!number) Fail(item.source(), Say("'{}' must list section numbers from 1 to {}", key, kMaxSection));
      sections.insert(static_cast<int>(*number));
    }
    return sections;
  }

  // No row's values (none is current when it is printed), and page fields only in a page's band.
  Template NoRowTemplate(const toml::node& node, std::string_view name, bool onAPage) const {
    Template layout = ParsedTemplate(node, name);
    layout.ForEachField([&](const TemplateField& field) {
      if (field.kind == FieldSourceKind::Column || (!onAPage && (field.kind == FieldSourceKind::PageNumber ||
                                                                 field.kind == FieldSourceKind::PageCount))) {
        Fail(node.source(),
             Say("'{}' may show no row's values, and page fields only in the page's bands", name));
      }
    });
    return layout;
  }

  Template ParameterTemplate(const toml::node& node, std::string_view name) const {
    return NoRowTemplate(node, name, false);
  }

  Template PageBandTemplate(const toml::node& node, std::string_view name) const {
    return NoRowTemplate(node, name, true);
  }

  // --- One reader per key of the table kKeys below; `name` is the key's dotted name. ---

  // A key whose value is stored as `read` makes it: a text, a section list, a template.
  template <auto field, auto read>
  void ReadValue(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    definition.*field = (this->*read)(node, name);
  }

  template <auto field, int least, int most>
  void ReadWholeNumber(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    definition.*field = WholeNumber(node, name, least, most);
  }

  void ReadDatabase(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    const std::string location = Text(node, name);
    definition.database = runtime::IsPostgresUri(location) ? std::filesystem::path(location) : file_.parent_path() / location;
  }

  void ReadStatementTimeout(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    const auto seconds = NumberWithin(node, 0, kMaxStatementTimeout);
    if (!seconds) {
      Fail(node.source(), Say("'{}' must be a whole number of seconds from 0 (no limit) to {}", name,
                              kMaxStatementTimeout));
    }
    definition.statementTimeout = std::chrono::seconds(*seconds);
  }

  void ReadQuery(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    definition.query = Text(node, name);
    definition.queryLine = static_cast<int>(node.source().begin.line);
  }

  // Free names: each key is a report parameter, declared in short or in full (parameter_reader.h).
  void ReadParameters(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    definition.parameters = zrw::app::ReadParameters(Table(node, name), file_);
  }

  // Shows parameters only: no row exists when it is printed.
  void ReadNoRows(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    definition.noRows = BodyTemplate(node, name);
    definition.noRows->ForEachField([&](const TemplateField& field) {
      if (field.kind == FieldSourceKind::Column) {
        Fail(node.source(),
             Say("'{}' shows the column '{}', but no row exists when it is printed", name, field.name));
      }
    });
  }

  // Free names: each key is a section number.
  void ReadSections(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    for (const auto& [number, text] : Table(node, name)) {
      const int section = SectionNumber(number);
      definition.sections.emplace(section, BodyTemplate(text, fmt::format("sections.{}", number.str())));
      definition.sectionLines.emplace(section, static_cast<int>(text.source().begin.line));
    }
  }

  // A table of fixed keys, each read through kKeys as "<name>.<key>".
  void ReadTable(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    ReadKeys(Table(node, name), name, definition);
  }

  void ReadPageHeader(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    definition.pageHeader = ParsedTemplate(node, name);
    definition.pageHeaderLine = static_cast<int>(node.source().begin.line);
  }

  void ReadPageHeadings(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    definition.pageHeadings = ParsedTemplate(node, name);
    definition.pageHeadings->ForEachField([&](const TemplateField& field) {
      if (field.kind == FieldSourceKind::Column) {
        Fail(node.source(), Say("'{}' shows the column '{}'; the headings show no row's values", name, field.name));
      }
    });
  }

  void ReadContinued(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    definition.continuedSection = SectionNumberAt(file_, node, name);
  }

  // A format the runtime accepts: tried on a number, so a bad one fails here and not on the first row.
  void ReadAmountFormat(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    std::string format = Text(node, name);
    try {
      zFormatStr(format, 0.0);
    } catch (const Exception& error) {
      std::string_view reason = error.Message();
      if (reason.ends_with('.')) reason.remove_suffix(1);
      Fail(node.source(), Say("'{}' is no amount format: {}", name, reason));
    }
    definition.amountFormat = std::move(format);
  }

  void ReadReconcile(std::string_view, const toml::node& node, ReportDefinition& definition) const {
    definition.reconciliations = ReadReconciliations(node, file_);
  }

  // A list of tables, each { section = N, level = L, title = "..." }.
  void ReadPdfOutline(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    const auto* array = node.as_array();
    if (array == nullptr) Fail(node.source(), Say("'{}' must be a list of tables ([[{}]])", name, name));
    for (const toml::node& item : *array) {
      const toml::table& table = Table(item, name);
      OutlineLevel level;
      bool hasSection = false;
      bool hasTitle = false;
      for (const auto& [key, value] : table) {
        const std::string full = fmt::format("{}.{}", name, key.str());
        if (key.str() == "section" || key.str() == "level") {
          const int most = key.str() == "section" ? kMaxSection : kMaxOutlineLevel;
          (key.str() == "section" ? level.section : level.level) = WholeNumber(value, full, 1, most);
          hasSection = hasSection || key.str() == "section";
        } else if (key.str() == "title") {
          level.title = ParameterTemplate(value, full);
          hasTitle = true;
        } else {
          Fail(key.source(), Say("unknown key '{}'", full));
        }
      }
      if (!hasSection || !hasTitle) Fail(item.source(), Say("'{}' needs a section and a title", name));
      definition.pdfOutline.push_back(std::move(level));
    }
  }

  // A workbook holds one sheet of a name, whatever its letter case; the later one in the file is blamed.
  void CheckSheetNamesDiffer(const toml::table& sheets, std::string_view name) const {
    const auto before = [](const toml::node& a, const toml::node& b) {
      return std::pair(a.source().begin.line, a.source().begin.column) <
             std::pair(b.source().begin.line, b.source().begin.column);
    };
    for (const auto& [number, sheet] : sheets) {
      const std::string text = *sheet.value<std::string>();
      for (const auto& [other, earlier] : sheets) {
        if (before(earlier, sheet) && SameName(*earlier.value<std::string>(), text)) {
          Fail(sheet.source(), Say("'{}': the sheet '{}' is already the sheet of section {}; sheet names must "
                                   "differ in more than letter case",
                                   fmt::format("{}.{}", name, number.str()), text, other.str()));
        }
      }
    }
  }

  // Free names: each key is a section number, its value the name of the section's sheet.
  void ReadXlsxSheets(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    for (const auto& [number, sheet] : Table(node, name)) {
      const std::string key = fmt::format("{}.{}", name, number.str());
      std::string text = Text(sheet, key);
      if (text.empty() || DisplayWidth(text) > kMaxSheetName || text.find_first_of(kSheetNameForbidden) != text.npos) {
        Fail(sheet.source(), Say("'{}' must be a sheet name of 1 to {} characters without any of {}", key,
                                 kMaxSheetName, kSheetNameForbidden));
      }
      definition.xlsxSheets.emplace(SectionNumber(number), std::move(text));
    }
    CheckSheetNamesDiffer(Table(node, name), name);
  }

  // Free names: each key is a field as a template writes it ("row.NomeFunc", "C1").
  void ReadXlsxLabels(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    for (const auto& [field, label] : Table(node, name))
      definition.xlsxLabels.emplace(field.str(), Text(label, fmt::format("{}.{}", name, field.str())));
  }

  // Free names: each key is a section number, its value a template whose fields lead the section's sheet.
  void ReadXlsxContext(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    for (const auto& [number, text] : Table(node, name)) {
      const int section = SectionNumber(number);
      definition.xlsxContext.emplace(section, BodyTemplate(text, fmt::format("{}.{}", name, number.str())));
      definition.xlsxContextLines.emplace(section, static_cast<int>(text.source().begin.line));
    }
  }

  ReportDefinition Read(const toml::table& root) const;

 private:
  // Reads every key of `table` (the root when `prefix` is empty) through kKeys; refuses a key it lacks.
  void ReadKeys(const toml::table& table, std::string_view prefix, ReportDefinition& definition) const;

  // Every placeholder of the query binds a declared parameter (by name, whatever the letter case).
  void CheckPlaceholders(const ReportDefinition& definition) const {
    std::vector<std::string> declared;
    for (const ParameterDeclaration& parameter : definition.parameters) declared.push_back(parameter.name);
    for (const std::string& placeholder : runtime::QueryPlaceholders(definition.query)) {
      if (std::any_of(declared.begin(), declared.end(),
                      [&](const std::string& name) { return SameName(name, placeholder); })) {
        continue;
      }
      const std::optional<std::string> closest = ClosestName(placeholder, declared);
      const std::string advice =
          closest ? Say("did you mean ':{}'? Correct the query or declare '{}' under [parameters]", *closest,
                        placeholder)
                  : Say("declare '{}' under [parameters] or correct the query", placeholder);
      throw DefinitionError(Say("{}:{}: the query uses ':{}', which no parameter declares; {}.", file_.string(),
                                definition.queryLine, placeholder, advice));
    }
  }

  // A reconciliation applies under declared parameters only, so a misspelt name cannot disable it.
  void CheckReconciliationConditions(const ReportDefinition& definition) const {
    for (const Reconciliation& reconciliation : definition.reconciliations) {
      for (const auto& condition : reconciliation.when) {
        const std::string& name = condition.first;
        const std::string& value = condition.second;
        const bool declared = std::any_of(definition.parameters.begin(), definition.parameters.end(),
                                          [&wanted = name](const ParameterDeclaration& parameter) {
                                            return SameName(parameter.name, wanted);
                                          });
        if (!declared) {
          throw DefinitionError(Say("{}:{}: the reconciliation of section {} applies when '{}' is '{}', but no "
                                    "parameter '{}' is declared.",
                                    file_.string(), reconciliation.line, reconciliation.section, name, value, name));
        }
      }
    }
  }

  void RequireText(const std::string& value, std::string_view key) const {
    if (value.empty()) {
      throw DefinitionError(Say("{}: '{}' is missing or empty: the report definition must give it.",
                                        file_.string(), key));
    }
  }

  std::filesystem::path file_;
};

using KeyReading = void (Reader::*)(std::string_view name, const toml::node& node,
                                    ReportDefinition& definition) const;

struct KeyEntry {
  std::string_view name;
  KeyReading read;
};

// Every key a definition may give, and how it is read: the single list of keys (DefinitionKeys).
constexpr KeyEntry kKeys[] = {
    {"title", &Reader::ReadValue<&ReportDefinition::title, &Reader::Text>},
    {"module", &Reader::ReadValue<&ReportDefinition::module, &Reader::Text>},
    {"database", &Reader::ReadDatabase},
    {"statement_timeout", &Reader::ReadStatementTimeout},
    {"query", &Reader::ReadQuery},
    {"parameters", &Reader::ReadParameters},
    {"no_rows", &Reader::ReadNoRows},
    {"page", &Reader::ReadTable},
    {"page.lines", &Reader::ReadWholeNumber<&ReportDefinition::pageLines, 1, kMaxPageLines>},
    {"page.header", &Reader::ReadPageHeader},
    {"page.keep_with_next",
     &Reader::ReadValue<&ReportDefinition::keepWithNextSections, &Reader::SectionList>},
    {"page.headings", &Reader::ReadPageHeadings},
    {"page.headings_for", &Reader::ReadValue<&ReportDefinition::pageHeadingsFor, &Reader::SectionList>},
    {"page.continued", &Reader::ReadContinued},
    {"page.continued_mark", &Reader::ReadValue<&ReportDefinition::continuedMark, &Reader::Text>},
    {"page.continued_closed_by", &Reader::ReadValue<&ReportDefinition::continuedClosedBy, &Reader::SectionList>},
    {"page.width", &Reader::ReadWholeNumber<&ReportDefinition::pageWidth, kMinPageWidth, kMaxPageWidth>},
    {"page.footer", &Reader::ReadValue<&ReportDefinition::pageFooter, &Reader::PageBandTemplate>},
    {"page.report_header", &Reader::ReadValue<&ReportDefinition::reportHeader, &Reader::ParameterTemplate>},
    {"page.report_footer", &Reader::ReadValue<&ReportDefinition::reportFooter, &Reader::ParameterTemplate>},
    {"format", &Reader::ReadTable},
    {"format.amount", &Reader::ReadAmountFormat},
    {"sections", &Reader::ReadSections},
    {"pdf", &Reader::ReadTable},
    {"pdf.bold", &Reader::ReadValue<&ReportDefinition::boldSections, &Reader::SectionList>},
    {"pdf.shaded", &Reader::ReadValue<&ReportDefinition::shadedSections, &Reader::SectionList>},
    {"pdf.subject", &Reader::ReadValue<&ReportDefinition::pdfSubject, &Reader::ParameterTemplate>},
    {"pdf.outline", &Reader::ReadPdfOutline},
    {"pdf.outline_trailing", &Reader::ReadValue<&ReportDefinition::outlineTrailing, &Reader::SectionList>},
    {"reconcile", &Reader::ReadReconcile},
    {"xlsx", &Reader::ReadTable},
    {"xlsx.sheets", &Reader::ReadXlsxSheets},
    {"xlsx.labels", &Reader::ReadXlsxLabels},
    {"xlsx.context", &Reader::ReadXlsxContext},
};

void Reader::ReadKeys(const toml::table& table, std::string_view prefix, ReportDefinition& definition) const {
  for (const auto& [key, node] : table) {
    const std::string name = prefix.empty() ? std::string(key.str()) : fmt::format("{}.{}", prefix, key.str());
    const auto entry = std::find_if(std::begin(kKeys), std::end(kKeys),
                                    [&](const KeyEntry& known) { return known.name == name; });
    if (entry == std::end(kKeys)) Fail(key.source(), Say("unknown key '{}'", name));
    (this->*entry->read)(name, node, definition);
  }
}

ReportDefinition Reader::Read(const toml::table& root) const {
  ReportDefinition definition;
  definition.file = file_;
  definition.pageHeader = Template::Parse(kDefaultPageHeader);
  ReadKeys(root, "", definition);
  RequireText(definition.module, "module");
  RequireText(definition.query, "query");
  CheckPlaceholders(definition);
  CheckReconciliationConditions(definition);
  return definition;
}

// The definition's bytes, read only when within the size bound (a device or a huge file is not read).
std::string DefinitionText(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (!error && size > kMaxDefinitionBytes) {
    throw DefinitionError(Say("{}: cannot read the report definition: it is larger than {} bytes.", file.string(),
                              kMaxDefinitionBytes));
  }
  std::ifstream in(file, std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(in), {});
  if (!in && !in.eof()) {
    throw DefinitionError(Say("{}: cannot read the report definition: {}.", file.string(), std::strerror(errno)));
  }
  return text;
}

}  // namespace

std::vector<std::string_view> DefinitionKeys() {
  std::vector<std::string_view> names;
  for (const KeyEntry& entry : kKeys) names.push_back(entry.name);
  return names;
}

ReportDefinition LoadReportDefinition(const std::filesystem::path& file) {
  const Reader reader(file);
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    throw DefinitionError(Say("{}: cannot read the report definition: no such file.", file.string()));
  }
  const std::string text = DefinitionText(file);
  if (const auto fault = TomlBoundFaultOf(text)) {
    const std::string where = fault->line > 0 ? fmt::format("{}:{}", file.string(), fault->line) : file.string();
    throw DefinitionError(Say("{}: cannot read the report definition: {}.", where, fault->reason));
  }
  toml::table root;
  try {
    root = toml::parse(text, file.string());
  } catch (const toml::parse_error& failure) {
    if (failure.source().begin.line == 0) {
      throw DefinitionError(
          Say("{}: cannot read the report definition: {}.", file.string(), failure.description()));
    }
    std::string_view reason = failure.description();
    if (reason.ends_with('.')) reason.remove_suffix(1);
    reader.Fail(failure.source(), reason);
  }
  return reader.Read(root);
}

}  // namespace zrw::app
