// The CSV output, for import into accounting systems: the prints of one section, a row each (a print
// that shows nothing, a spacing line, is none), a column per field of its context and template, typed
// as the data is: amounts with '.' as the decimal point read back exactly from their printed text,
// dates as ISO 8601, texts as printed. RFC 4180: a heading row, fields separated by ',', quoted when
// they hold a quote, a comma or a line break, lines ended by CR LF; UTF-8. A text that a spreadsheet
// would take for a formula (=, +, -, @, a tab or a carriage return first) starts with an apostrophe.
//
//   [csv]         section = N                   the section whose prints are the rows (default: the
//                                               one that shows the most row columns, the detail line)
//                 context = "..."               fields leading every row (the groups it belongs to)
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>
#include <regex>

#include "app/layout/amount_text.h"
#include "app/layout/utf8.h"
#include "app/i18n/messages.h"
#include "app/output/output_file.h"
#include "app/output/output_formats.h"
#include "host/exception.h"
#include "host/field.h"

namespace zrw::app {
namespace {

constexpr std::string_view kName = "csv";

struct CsvSettings : FormatSettings {
  int section = 0;  // 0: the detail line
  int sectionLine = 0;
  std::optional<Template> context;
  int contextLine = 0;

  void Check(const ReportDefinition& definition) const override {
    if (section == 0 || definition.sections.contains(section)) return;
    throw DefinitionError(Say("{}:{}: 'csv.section' is {}, which no template of [sections] lays out.",
                              definition.file.string(), sectionLine, section));
  }

  void BindColumns(const ColumnBinder& bind) override {
    if (context) context->BindColumns(bind(Tr("CSV context"), contextLine));
  }
};

constexpr SettingsKey<CsvSettings> kKeys[] = {
    {"section", [](const DefinitionReader& reader, std::string_view name, const toml::node& node,
                   CsvSettings& settings) {
       settings.section = reader.WholeNumber(node, name, 1, kMaxSection);
       settings.sectionLine = static_cast<int>(node.source().begin.line);
     }},
    {"context", [](const DefinitionReader& reader, std::string_view name, const toml::node& node,
                   CsvSettings& settings) {
       settings.context = reader.BodyTemplate(node, name);
       settings.contextLine = static_cast<int>(node.source().begin.line);
     }},
};

std::size_t RowColumns(const Template& layout) {
  std::size_t columns = 0;
  layout.ForEachField([&](const TemplateField& field) { columns += field.kind == FieldSourceKind::Column; });
  return columns;
}

// The section that shows the most of the row's columns (the first of those that show as many).
int DetailSection(const ReportDefinition& definition) {
  int detail = 0;
  std::size_t most = 0;
  for (const auto& [number, layout] : definition.sections) {
    if (const std::size_t columns = RowColumns(layout); detail == 0 || columns > most) {
      detail = number;
      most = columns;
    }
  }
  return detail;
}

bool IsWholeNumberText(std::string_view text) {
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Exactly as an amount is written with decimals: "1.234,56" under a picture (`MP(...)`), "1234.56"
// without; a code such as "01.01" is no amount.
bool IsAmountText(std::string_view text, std::string_view amountFormat) {
  static const std::regex kPictured("-?(0|[1-9][0-9]{0,2}(\\.[0-9]{3})*),[0-9]+");
  static const std::regex kPlain("-?[0-9]+\\.[0-9]+");
  const bool picture = amountFormat.find("MP(") != std::string_view::npos;
  return std::regex_match(text.begin(), text.end(), picture ? kPictured : kPlain);
}

// The amount with '.' as the decimal point and no grouping: "-1234.56".
std::string AmountText(const PrintedAmount& amount) {
  const std::uint64_t magnitude =
      amount.units < 0 ? 0 - static_cast<std::uint64_t>(amount.units) : static_cast<std::uint64_t>(amount.units);
  std::string digits = std::to_string(magnitude);
  if (amount.decimals > 0) {
    const auto decimals = static_cast<std::size_t>(amount.decimals);
    if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
    digits.insert(digits.size() - decimals, 1, '.');
  }
  return (amount.units < 0 ? "-" : "") + digits;
}

// "dd/mm/yyyy" or "dd/mm/yyyy hh:mm", as the layout writes dates, as "yyyy-mm-dd" ("yyyy-mm-dd hh:mm").
std::optional<std::string> IsoDate(std::string_view text) {
  const auto digitsAt = [&](std::initializer_list<std::size_t> places) {
    return std::all_of(places.begin(), places.end(), [&](std::size_t at) { return text[at] >= '0' && text[at] <= '9'; });
  };
  if (text.size() != 10 && text.size() != 16) return std::nullopt;
  if (text[2] != '/' || text[5] != '/' || !digitsAt({0, 1, 3, 4, 6, 7, 8, 9})) return std::nullopt;
  const int day = std::stoi(std::string(text.substr(0, 2)));
  const int month = std::stoi(std::string(text.substr(3, 2)));
  const int year = std::stoi(std::string(text.substr(6, 4)));
  if (!std::chrono::year_month_day{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)}.ok()) {
    return std::nullopt;
  }
  std::string iso = fmt::format("{}-{}-{}", text.substr(6, 4), text.substr(3, 2), text.substr(0, 2));
  if (text.size() == 10) return iso;
  if (text[10] != ' ' || text[13] != ':' || !digitsAt({11, 12, 14, 15})) return std::nullopt;
  return iso + std::string(text.substr(10));
}

// The field as a CSV value: a whole number or code as printed, an amount with '.', a date in ISO 8601,
// else the printed text, guarded against being read as a formula.
std::string Value(const TemplateField& field, const std::optional<Variant>& column, const std::string& text,
                  std::string_view amountFormat) {
  if (column && column->Type() == VariantType::Integer && !text.empty()) return std::to_string(column->AsInteger());
  if (IsWholeNumberText(text)) return text;
  const bool amountColumn = column && (column->Type() == VariantType::Double || column->Type() == VariantType::Decimal);
  if ((amountColumn || field.kind != FieldSourceKind::Column) && IsAmountText(text, amountFormat)) {
    if (const auto amount = ReadAmountText(text, amountFormat)) return AmountText(*amount);
  }
  if (const auto date = IsoDate(text)) return *date;
  std::string shown = ShownValue(text);
  if (!shown.empty() && std::string_view("=+-@\t\r").find(shown.front()) != std::string_view::npos) {
    shown.insert(0, 1, '\'');
  }
  return shown;
}

// RFC 4180's quoting.
std::string Quoted(const std::string& value) {
  if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
  std::string quoted = "\"";
  for (const char c : value) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + '"';
}

// A column's heading: the column's name, or the field as a template writes it.
std::string Heading(const TemplateField& field) {
  return field.kind == FieldSourceKind::Column ? field.name : FieldName(field);
}

class CsvSink : public OutputSink {
 public:
  explicit CsvSink(const SinkInputs& inputs)
      : inputs_(inputs), file_(*inputs.output) {
    const auto& settings = inputs.definition.SettingsOf<CsvSettings>(kName);
    section_ = settings.section != 0 ? settings.section : DetailSection(inputs.definition);
    const auto layout = inputs.definition.sections.find(section_);
    if (layout == inputs.definition.sections.end()) return;  // a definition without sections prints no row
    fields_ = DistinctFields({settings.context ? &*settings.context : nullptr, &layout->second});
    const std::vector<TemplateField> own = DistinctFields({&layout->second});
    for (const TemplateField& field : fields_) {
      own_.push_back(std::any_of(own.begin(), own.end(),
                                 [&](const TemplateField& shown) { return FieldName(shown) == FieldName(field); }));
    }
    std::vector<std::string> headings;
    for (const TemplateField& field : fields_) headings.push_back(Quoted(ShownText(Heading(field))));
    WriteLine(headings);
  }

  void Print(int section) override {
    if (section != section_) return;
    std::vector<std::string> values;
    bool blank = true;
    for (std::size_t column = 0; column < fields_.size(); ++column) {
      const TemplateField& field = fields_[column];
      const std::string text = inputs_.fields.Text(field);
      std::optional<Variant> value;
      if (field.kind == FieldSourceKind::Column && inputs_.rows.RecordCount() > 0) {
        value = inputs_.rows.Fields(field.column).Value();
      }
      if (own_[column] && !text.empty()) blank = false;
      values.push_back(Quoted(Value(field, value, text, inputs_.definition.amountFormat)));
    }
    if (!blank) WriteLine(values);
  }

  void PageEnd() override {}

  void Finish() override { file_.Commit(); }

 private:
  void WriteLine(const std::vector<std::string>& values) {
    file_.Stream() << fmt::format("{}", fmt::join(values, ",")) << "\r\n";
  }

  SinkInputs inputs_;
  OutputFile file_;
  int section_ = 0;
  std::vector<TemplateField> fields_;
  std::vector<bool> own_;  // per field: the section's template shows it (not only the context)
};

}  // namespace

OutputFormat CsvFormat() {
  return {.name = kName,
          .help = TrLater("one section's lines in typed columns, for import into accounting systems"),
          .file = FileUse::Required,
          .extensions = {".csv"},
          .settings = FormatTableOf(kName, kKeys),
          .make = [](const SinkInputs& inputs) { return std::make_unique<CsvSink>(inputs); }};
}

}  // namespace zrw::app
