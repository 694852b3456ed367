// Reading a report definition from TOML, with the file and line of every fault.
#include "app/definition/report_definition.h"

#include <fmt/format.h>
#include <fmt/std.h>
#include <toml++/toml.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>

#include "app/definition/closest_name.h"
#include "app/definition/definition_reader.h"
#include "app/definition/format_table.h"
#include "app/definition/parameter_reader.h"
#include "app/definition/reconciliation_reader.h"
#include "app/definition/toml_bounds.h"
#include "app/i18n/messages.h"
#include "host/exception.h"
#include "host/payroll.h"
#include "runtime/database_location.h"
#include "runtime/default_database.h"
#include "runtime/sql_placeholders.h"

namespace zrw::app {
namespace {

// These bounds are constexpr because the table kKeys passes them as template arguments to
// ReadWholeNumber.
constexpr int kMaxPageLines = 10'000;
constexpr int kMinPageWidth = 20;
constexpr int kMaxPageWidth = 1000;

// Fills a ReportDefinition in two passes. ReadKeys walks the TOML tables and hands each key to the
// method that kKeys names for it, which checks the value by itself and stores it; then Read runs
// the checks that compare one key with another. The reader holds no state of the definition being
// read: its methods are const and write only to the definition passed to them. A fault raises
// DefinitionError, so no half-read definition reaches the caller.
class Reader : public DefinitionReader {
 public:
  Reader(std::filesystem::path file, std::span<const FormatTable> formats)
      : DefinitionReader(std::move(file)), formats_(formats) {}

  // --- One reader per key of the table kKeys below; `name` is the key's dotted name. ---

  // A key whose value is stored as `read` makes it: a text, a section list, a template.
  template <auto field, auto read>
  void ReadValue(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    // `field` is the member to fill and `read` the method that makes its value, both fixed at
    // compile time: for 'title' this line is definition.title = Text(node, name). Being template
    // arguments, they leave each instance with the one signature that kKeys stores.
    definition.*field = (this->*read)(node, name);
  }

  // The limits are template arguments for the same reason: 'page.lines' is read with 1 and 10000,
  // 'page.width' with 20 and 1000.
  template <auto field, int least, int most>
  void ReadWholeNumber(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    definition.*field = WholeNumber(node, name, least, most);
  }

  void ReadDatabase(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    const std::string location = Text(node, name);
    // A relative location starts from the definition's folder, not from the working directory:
    // 'data/pay.db' in 'reports/a.toml' becomes 'reports/data/pay.db'. An absolute path replaces
    // the folder, as the path operator '/' does. A PostgreSQL URI is no file path and is kept as
    // written.
    definition.database = runtime::IsPostgresUri(location) ? std::filesystem::path(location) : File().parent_path() / location;
  }

  // A language tag: a language of 2 to 8 letters, then subtags of 1 to 8 letters or digits after '-'.
  void ReadLanguage(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    std::string tag = Text(node, name);
    static const std::regex kTag("[A-Za-z]{2,8}(-[A-Za-z0-9]{1,8})*");
    // The whole text must match, not a part of it: 'pt-BR' passes, while 'pt_BR' fails on the
    // underscore and 'p' on its length.
    if (!std::regex_match(tag, kTag)) {
      Fail(node.source(), Say("'{}' must be a language tag such as \"pt-BR\", not '{}'", name, tag));
    }
    definition.language = std::move(tag);
  }

  void ReadOrientation(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    const std::string orientation = Text(node, name);
    // The comparison is exact, so 'Landscape' is refused.
    if (orientation == "landscape") {
      definition.pageOrientation = PageOrientation::Landscape;
    } else if (orientation == "portrait") {
      definition.pageOrientation = PageOrientation::Portrait;
    } else {
      Fail(node.source(), Say("'{}' must be \"landscape\" or \"portrait\", not '{}'", name, orientation));
    }
  }

  void ReadStatementTimeout(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    const auto seconds = NumberWithin(node, 0, kMaxStatementTimeout);
    // 0 is a valid value, meaning no limit; only a missing result is a fault, so the test is on
    // the optional and not on the number.
    if (!seconds) {
      Fail(node.source(), Say("'{}' must be a whole number of seconds from 0 (no limit) to {}", name,
                              kMaxStatementTimeout));
    }
    definition.statementTimeout = std::chrono::seconds(*seconds);
  }

  void ReadQuery(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    definition.query = Text(node, name);
    // Kept because CheckPlaceholders runs when the TOML node is no longer at hand and still has to
    // cite a line.
    definition.queryLine = static_cast<int>(node.source().begin.line);
  }

  // Free names: each key is a report parameter, declared in short or in full (parameter_reader.h).
  void ReadParameters(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    // The full qualification is needed: inside the class the bare name finds this method first and
    // hides the function of the namespace.
    definition.parameters = zrw::app::ReadParameters(Table(node, name), File());
  }

  // Shows parameters only: no row exists when it is printed.
  void ReadNoRows(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    definition.noRows = BodyTemplate(node, name);
    // Every field of the template is visited and one column field is enough to refuse it. The
    // template is stored before the check, which does no harm because the raise abandons the whole
    // definition.
    definition.noRows->ForEachField([&](const TemplateField& field) {
      if (field.kind == FieldSourceKind::Column) {
        Fail(node.source(),
             Say("'{}' shows the column '{}', but no row exists when it is printed", name, field.name));
      }
    });
  }

  // Free names: each key is a parameter the module sets from the rows, its value a text.
  void ReadNoRowsParameters(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    for (const auto& [parameter, value] : Table(node, name)) {
      // Each value gets its own dotted name, so a fault in one is reported as
      // 'no_rows_parameters.NAME' and not under the table as a whole.
      definition.noRowsParameters.emplace(parameter.str(), Text(value, fmt::format("{}.{}", name, parameter.str())));
    }
  }

  // Free names: each key is a section number.
  void ReadSections(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    for (const auto& [number, text] : Table(node, name)) {
      const int section = SectionNumber(number);
      definition.sections.emplace(section, BodyTemplate(text, fmt::format("sections.{}", number.str())));
      // Filled together with `sections`, one line for each section: SectionLayouts looks up the
      // line with at(), which throws if a section lacks one.
      definition.sectionLines.emplace(section, static_cast<int>(text.source().begin.line));
    }
  }

  // A table of fixed keys, each read through kKeys as "<name>.<key>".
  void ReadTable(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    // This is how nesting works: ReadKeys finds 'page' and calls this method, which calls ReadKeys
    // again with the prefix 'page', so that the key 'lines' is looked up as 'page.lines'.
    ReadKeys(Table(node, name), name, definition);
  }

  void ReadPageHeader(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    // Replaces the default header that Read sets before any key is read.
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
    definition.continuedSection = SectionNumberAt(File(), node, name);
  }

  // A format the runtime accepts: tried on a number, so a bad one fails here and not on the first row.
  void ReadAmountFormat(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    std::string format = Text(node, name);
    try {
      // Only the exception matters; the formatted text is dropped. The runtime's own formatter is
      // used, so what is accepted here is what it accepts.
      zFormatStr(format, 0.0);
    } catch (const Exception& error) {
      std::string_view reason = error.Message();
      // The closing full stop is cut because the reason becomes part of a longer message.
      if (reason.ends_with('.')) reason.remove_suffix(1);
      Fail(node.source(), Say("'{}' is no amount format: {}", name, reason));
    }
    definition.amountFormat = std::move(format);
  }

  void ReadReconcile(std::string_view, const toml::node& node, ReportDefinition& definition) const {
    definition.reconciliations = ReadReconciliations(node, File());
  }

  void ReadVariants(std::string_view name, const toml::node& node, ReportDefinition& definition) const {
    const auto* list = node.as_array();
    if (list == nullptr) Fail(node.source(), Say("'{}' must be a list of tables ([[{}]])", name, name));
    for (const toml::node& item : *list) {
      // The keys of a variant are read here and not through kKeys, so DefinitionKeys lists
      // 'variant' but neither 'variant.when' nor 'variant.sections'.
      SectionVariant variant;
      variant.line = static_cast<int>(item.source().begin.line);
      for (const auto& [key, value] : Table(item, name)) {
        const std::string full = fmt::format("{}.{}", name, key.str());
        if (key.str() == "when") {
          variant.when = ReadConditions(value, full, File());
        } else if (key.str() == "sections") {
          for (const auto& [number, text] : Table(value, full)) {
            const int section = SectionNumber(number);
            variant.sections.emplace(section, BodyTemplate(text, fmt::format("{}.{}", full, number.str())));
            // As with the definition's own sections, the line goes in beside the layout;
            // CheckVariants and SectionLayouts both look it up with at().
            variant.sectionLines.emplace(section, static_cast<int>(text.source().begin.line));
          }
        } else {
          FailUnknownKey(key, full);
        }
      }
      // Both parts are required, and an empty table counts as not given. The check comes after the
      // loop because the keys may come in either order.
      if (variant.when.empty() || variant.sections.empty()) {
        Fail(item.source(), Say("a '{}' entry must give 'when' and 'sections'", name));
      }
      definition.variants.push_back(std::move(variant));
    }
  }

  // Returns a definition whose keys have been read and checked against each other, or raises
  // DefinitionError at the first fault.
  ReportDefinition Read(const toml::table& root) const;

 private:
  // Reads every key of `table` (the root when `prefix` is empty) through kKeys, and at the root the
  // formats' tables through their own readers; refuses a key it lacks.
  void ReadKeys(const toml::table& table, std::string_view prefix, ReportDefinition& definition) const;
  void ReadFormatSettings(const FormatTable& format, const toml::node& node, ReportDefinition& definition) const;

  // Every placeholder of the query binds a declared parameter (by name, whatever the letter case).
  void CheckPlaceholders(const ReportDefinition& definition) const {
    // The names alone are copied out because ClosestName takes a list of names, not of
    // declarations.
    std::vector<std::string> declared;
    for (const ParameterDeclaration& parameter : definition.parameters) declared.push_back(parameter.name);
    // The database is not known yet: what SQLite reads as a name ([a:b]) is no placeholder here.
    for (const std::string& placeholder : runtime::QueryPlaceholders(definition.query, runtime::SqlDialect::Sqlite)) {
      if (std::any_of(declared.begin(), declared.end(),
                      [&](const std::string& name) { return SameName(name, placeholder); })) {
        continue;
      }
      // There may be no close name at all; the advice then only says to declare the placeholder or
      // to correct the query.
      const std::optional<std::string> closest = ClosestName(placeholder, declared);
      const std::string advice =
          closest ? Say("did you mean ':{}'? Correct the query or declare '{}' under [parameters]", *closest,
                        placeholder)
                  : Say("declare '{}' under [parameters] or correct the query", placeholder);
      // The line is the one where the query's text begins, not the one of the placeholder inside a
      // query of several lines.
      throw DefinitionError(Say("{}:{}: the query uses ':{}', which no parameter declares; {}.", File().string(),
                                definition.queryLine, placeholder, advice));
    }
  }

  // The declaration of `name`, whatever its letter case, or null if there is none. The pointer
  // leads into definition.parameters and holds only while that vector is unchanged.
  static const ParameterDeclaration* Declaration(const ReportDefinition& definition, const std::string& name) {
    const auto found = std::find_if(definition.parameters.begin(), definition.parameters.end(),
                                    [&](const ParameterDeclaration& parameter) { return SameName(parameter.name, name); });
    return found != definition.parameters.end() ? &*found : nullptr;
  }

  // A variant applies under declared parameters only, and lays out sections the definition has.
  void CheckVariants(const ReportDefinition& definition) const {
    for (const SectionVariant& variant : definition.variants) {
      CheckConditions(definition, variant.when, Say("the variant"), variant.line);
      for (const auto& [section, layout] : variant.sections) {
        // A variant gives another layout to a section that exists and cannot add one: if
        // 'sections' has 12 and 13, a variant that lays out 14 is refused at the line of that
        // layout.
        if (!definition.sections.contains(section)) {
          throw DefinitionError(Say("{}:{}: the variant lays out section {}, which 'sections' lacks.", File().string(),
                                    variant.sectionLines.at(section), section));
        }
      }
    }
  }

  void CheckReconciliationConditions(const ReportDefinition& definition) const {
    for (const Reconciliation& reconciliation : definition.reconciliations) {
      CheckConditions(definition, reconciliation.when,
                      Say("the reconciliation of section {}", reconciliation.section), reconciliation.line);
    }
  }

  // `subject` (a reconciliation or a variant, at `line`) applies under `when` of declared parameters only,
  // each with a value a run can have, so a misspelt name or value cannot silently disable it.
  void CheckConditions(const ReportDefinition& definition,
                       const std::vector<std::pair<std::string, std::string>>& when, const std::string& subject,
                       int line) const {
    // An empty `when` passes. That can be so for a reconciliation, whose 'when' is optional, but
    // not for a variant, which ReadVariants refuses without one.
    for (const auto& [name, value] : when) {
      const ParameterDeclaration* declared = Declaration(definition, name);
      if (declared == nullptr) {
        throw DefinitionError(Say("{}:{}: {} applies when '{}' is '{}', but no parameter '{}' is declared.",
                                  File().string(), line, subject, name, value, name));
      }
      CheckConditionCanHold(*declared, value, subject, line);
    }
  }

  // A run's values are in their normal form, to which a condition's value is compared as it is.
  void CheckConditionCanHold(const ParameterDeclaration& parameter, const std::string& value,
                             const std::string& subject, int line) const {
    std::string normal;
    try {
      // NormalValue raises when the value does not fit the declaration, and its text completes the
      // sentence 'the value is not ...'.
      normal = NormalValue(parameter, value);
    } catch (const ParameterValueError& error) {
      throw DefinitionError(Say("{}:{}: {} applies when '{}' is '{}', which no run can have: the value is not {}.",
                                File().string(), line, subject, parameter.name, value, error.what()));
    }
    // A value that fits may still be written in another way than runs write it. If the normal form
    // of '01' is '1', the condition '01' would never equal a run's value, so it is refused and the
    // message shows '1'.
    if (normal == value) return;
    throw DefinitionError(Say("{}:{}: {} applies when '{}' is '{}', which no run can have: a run's value is "
                              "written '{}'.",
                              File().string(), line, subject, parameter.name, value, normal));
  }

  // A reconciled figure is proved as its section prints it: the section shows it, and whole.
  void CheckReconciledFieldsShown(const ReportDefinition& definition) const {
    for (const Reconciliation& reconciliation : definition.reconciliations) {
      // The section must be among the definition's own sections, even if a variant lays it out.
      const auto layout = definition.sections.find(reconciliation.section);
      if (layout == definition.sections.end()) {
        throw DefinitionError(Say("{}:{}: the reconciliation of section {} checks a section the definition lacks.",
                                  File().string(), reconciliation.line, reconciliation.section));
      }
      // The section's own layout and that of each variant are checked, since any of them may be
      // the one printed: a figure shown by 'sections.13' but left out by a variant's section 13 is
      // refused, with the variant's key in the message.
      for (const SectionLayout& laidOut : SectionLayouts(definition)) {
        if (laidOut.section == reconciliation.section) CheckFieldsShown(reconciliation, *laidOut.layout, laidOut.key);
      }
    }
  }

  // `layout` (the template that `key` gives the reconciled section) shows each field, and whole.
  void CheckFieldsShown(const Reconciliation& reconciliation, const Template& layout, std::string_view key) const {
    for (const ReconciledField& field : reconciliation.fields) {
      // Both are gathered over the whole template, as a figure may be printed more than once. One
      // whole print does not make up for a cut one: printed whole and again with precision 8, the
      // field is refused as cut to 8 characters.
      bool shown = false;
      int cutTo = 0;
      layout.ForEachField([&](const TemplateField& printed) {
        // Only parameter fields count; a column that happens to have the same name does not show
        // the figure.
        if (printed.kind != FieldSourceKind::Parameter || !SameName(printed.name, field.name)) return;
        shown = true;
        if (printed.precision > 0) cutTo = printed.precision;
      });
      if (!shown) {
        throw DefinitionError(Say("{}:{}: the reconciliation of section {} checks '{}', which the section does "
                                  "not print; show it in {} or leave it out of the reconciliation.",
                                  File().string(), reconciliation.line, reconciliation.section, field.name, key));
      }
      if (cutTo > 0) {
        throw DefinitionError(Say("{}:{}: the reconciliation of section {} checks '{}', which the section prints "
                                  "cut to {} characters; print it whole or leave it out of the reconciliation.",
                                  File().string(), reconciliation.line, reconciliation.section, field.name,
                                  cutTo));
      }
    }
  }

  void RequireText(const std::string& value, std::string_view key) const {
    // A missing key and an empty text look the same here, as the member is empty in both cases.
    // The message gives the file without a line because a missing key has none.
    if (value.empty()) {
      throw DefinitionError(Say("{}: '{}' is missing or empty: the report definition must give it.",
                                        File().string(), key));
    }
  }

  // A view, not a copy: the caller's format tables must outlive the reader.
  std::span<const FormatTable> formats_;
};

using KeyReading = void (Reader::*)(std::string_view name, const toml::node& node,
                                    ReportDefinition& definition) const;

// One row of kKeys: the dotted name as ReadKeys builds it, and the Reader method to call for it. A
// new key needs a row here, or ReadKeys refuses it as unknown.
struct KeyEntry {
  std::string_view name;
  KeyReading read;
};

// Every key a definition may give, and how it is read: the single list of keys (DefinitionKeys).
constexpr KeyEntry kKeys[] = {
    {"title", &Reader::ReadValue<&ReportDefinition::title, &Reader::Text>},
    {"description", &Reader::ReadValue<&ReportDefinition::description, &Reader::Text>},
    {"language", &Reader::ReadLanguage},
    {"module", &Reader::ReadValue<&ReportDefinition::module, &Reader::Text>},
    {"database", &Reader::ReadDatabase},
    {"statement_timeout", &Reader::ReadStatementTimeout},
    {"query", &Reader::ReadQuery},
    {"parameters", &Reader::ReadParameters},
    {"no_rows", &Reader::ReadNoRows},
    {"no_rows_parameters", &Reader::ReadNoRowsParameters},
    {"page", &Reader::ReadTable},
    {"page.lines", &Reader::ReadWholeNumber<&ReportDefinition::pageLines, 1, kMaxPageLines>},
    {"page.header", &Reader::ReadPageHeader},
    {"page.keep_with_next",
     &Reader::ReadValue<&ReportDefinition::keepWithNextSections, &Reader::SectionList>},
    {"page.left_out", &Reader::ReadValue<&ReportDefinition::leftOutSections, &Reader::SectionList>},
    {"page.headings", &Reader::ReadPageHeadings},
    {"page.headings_for", &Reader::ReadValue<&ReportDefinition::pageHeadingsFor, &Reader::SectionList>},
    {"page.continued", &Reader::ReadContinued},
    {"page.continued_mark", &Reader::ReadValue<&ReportDefinition::continuedMark, &Reader::Text>},
    {"page.continued_closed_by", &Reader::ReadValue<&ReportDefinition::continuedClosedBy, &Reader::SectionList>},
    {"page.width", &Reader::ReadWholeNumber<&ReportDefinition::pageWidth, kMinPageWidth, kMaxPageWidth>},
    {"page.orientation", &Reader::ReadOrientation},
    {"page.footer", &Reader::ReadValue<&ReportDefinition::pageFooter, &Reader::PageBandTemplate>},
    {"page.report_header", &Reader::ReadValue<&ReportDefinition::reportHeader, &Reader::ParameterTemplate>},
    {"page.report_footer", &Reader::ReadValue<&ReportDefinition::reportFooter, &Reader::ParameterTemplate>},
    {"format", &Reader::ReadTable},
    {"format.amount", &Reader::ReadAmountFormat},
    {"sections", &Reader::ReadSections},
    {"reconcile", &Reader::ReadReconcile},
    {"variant", &Reader::ReadVariants},
};

// Defined after kKeys because it searches that table. Keys come in the table's sorted order, not
// in the order written, so no key's reader may count on another key having been read.
void Reader::ReadKeys(const toml::table& table, std::string_view prefix, ReportDefinition& definition) const {
  for (const auto& [key, node] : table) {
    const std::string name = prefix.empty() ? std::string(key.str()) : fmt::format("{}.{}", prefix, key.str());
    // Format tables are looked for at the root only and before kKeys, so a format's name wins
    // there. Inside 'page' or 'format' the prefix is not empty and the search finds nothing.
    const auto format = std::find_if(formats_.begin(), formats_.end(),
                                     [&](const FormatTable& known) { return prefix.empty() && known.name == name; });
    if (format != formats_.end()) {
      ReadFormatSettings(*format, node, definition);
      continue;
    }
    const auto entry = std::find_if(std::begin(kKeys), std::end(kKeys),
                                    [&](const KeyEntry& known) { return known.name == name; });
    // This must raise: the next line calls through `entry`, which here points past the end of the
    // table.
    if (entry == std::end(kKeys)) FailUnknownKey(key, name);
    (this->*entry->read)(name, node, definition);
  }
}

// A format reads its own table, and gets this reader for the checks and the fault messages. The
// table is passed by address, so that null can mean a format the definition does not mention.
void Reader::ReadFormatSettings(const FormatTable& format, const toml::node& node, ReportDefinition& definition) const {
  definition.formatSettings[std::string(format.name)] = format.read(&Table(node, format.name), *this);
}

ReportDefinition Reader::Read(const toml::table& root) const {
  ReportDefinition definition;
  definition.file = File();
  // Set before the keys are read, so that 'page.header' overrides it; set afterwards, it would
  // wipe out what the file gives.
  definition.pageHeader = Template::Parse(kDefaultPageHeader);
  ReadKeys(root, "", definition);
  // Formats without a table of their own still get settings, made from null. From here on each
  // known format has an entry.
  for (const FormatTable& format : formats_) {
    if (!definition.formatSettings.contains(format.name)) {
      definition.formatSettings[std::string(format.name)] = format.read(nullptr, *this);
    }
  }
  // The checks between keys start here, once all keys are in, because sorted order puts
  // 'reconcile' before 'sections' and 'parameters' before 'query'. A module or query not given is
  // reported first.
  RequireText(definition.module, "module");
  RequireText(definition.query, "query");
  // Each format sees the definition with all keys read and the settings of the other formats in
  // place, though the checks below have not run yet.
  for (const auto& [name, settings] : definition.formatSettings) settings->Check(definition);
  CheckTotals(definition.sections);
  CheckPlaceholders(definition);
  CheckReconciliationConditions(definition);
  CheckReconciledFieldsShown(definition);
  CheckVariants(definition);
  return definition;
}

// The definition's bytes, read only when within the size bound (a device or a huge file is not read).
std::string DefinitionText(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  // The size is refused before any byte is read into memory. If it cannot be told, nothing is
  // refused here and the file is opened all the same.
  if (!error && size > kMaxDefinitionBytes) {
    throw DefinitionError(Say("{}: cannot read the report definition: it is larger than {} bytes.", file.string(),
                              kMaxDefinitionBytes));
  }
  // Binary mode keeps the bytes as they are, with no line-end translation on platforms that do it.
  std::ifstream in(file, std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(in), {});
  // A file that cannot be opened leaves the stream failed without having reached its end, which
  // this test tells from an empty file: that one opens and gives an empty text.
  if (!in && !in.eof()) {
    throw DefinitionError(Say("{}: cannot read the report definition: {}.", file.string(), std::strerror(errno)));
  }
  return text;
}

}  // namespace

// The names in the order of kKeys, then for each format its table's name followed by the keys the
// format lists. Taken from the same table that ReadKeys searches, the list cannot differ from what
// is accepted at those levels.
std::vector<std::string> DefinitionKeys(std::span<const FormatTable> formats) {
  std::vector<std::string> names;
  for (const KeyEntry& entry : kKeys) names.emplace_back(entry.name);
  for (const FormatTable& format : formats) {
    names.emplace_back(format.name);
    names.insert(names.end(), format.keys.begin(), format.keys.end());
  }
  return names;
}

ReportDefinition LoadReportDefinition(const std::filesystem::path& file, std::span<const FormatTable> formats) {
  const Reader reader(file, formats);
  std::error_code error;
  // The overload with an error code returns false instead of throwing. It is also false for a
  // directory or a device, so neither is opened.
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
    // Raises, so the empty `root` never reaches Read below.
    reader.Fail(failure.source(), reason);
  }
  return reader.Read(root);
}

// Every layout a section can be printed with: the definition's own first, in the order of its map,
// then those of each variant. A section laid out by two variants comes three times. The entries
// point at templates inside `definition`, which must stay alive and unchanged while they are used.
std::vector<SectionLayout> SectionLayouts(const ReportDefinition& definition) {
  std::vector<SectionLayout> layouts;
  for (const auto& [section, layout] : definition.sections) {
    layouts.push_back({section, &layout, definition.sectionLines.at(section), fmt::format("sections.{}", section)});
  }
  for (const SectionVariant& variant : definition.variants) {
    for (const auto& [section, layout] : variant.sections) {
      // The key is the same for every variant, 'variant.sections.13' for section 13; the line is
      // what tells one variant's layout from another's.
      layouts.push_back(
          {section, &layout, variant.sectionLines.at(section), fmt::format("variant.sections.{}", section)});
    }
  }
  return layouts;
}

}  // namespace zrw::app
