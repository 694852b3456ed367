// Writing the printed sections into an XLSX workbook: which sheets, rows and columns.
#include "app/output/xlsx_report.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <map>
#include <optional>
#include <string_view>

#include "app/i18n/messages.h"
#include "app/layout/utf8.h"
#include "app/output/sheet_name.h"
#include "app/output/xlsx_workbook.h"
#include "app/run/paged_layout.h"
#include "host/field.h"

namespace zrw::app {
namespace {

// Column widths count the characters of the sheet's default font; its letters are a little wider than
// the digit a width counts, and bold headings wider still.
constexpr double kMinWidth = 8;
constexpr double kMaxWidth = 100;
constexpr double kPadding = 2;
constexpr double kTextScale = 1.1;
constexpr double kHeadingScale = 1.25;
constexpr double kLineHeight = 15;  // points, a line of the default font
constexpr int kMostHeadingLines = 4;
// Of the 255 characters a print header holds, the title's (the rest are its codes').
constexpr std::size_t kTitleBytes = 240;
static_assert(kSheetColumns == LXW_COL_MAX);

// The rows a sheet holds, its headings' included. Tests lower it (ZRW_TEST_SHEET_ROWS, from 2) to see
// continuation sheets without writing a million rows; nothing raises it.
lxw_row_t SheetRows() {
  static const lxw_row_t rows = [] {
    const char* lowered = std::getenv("ZRW_TEST_SHEET_ROWS");
    const std::string_view text = lowered != nullptr ? lowered : "";
    lxw_row_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    const bool valid = error == std::errc() && end == text.data() + text.size() && value >= 2 && value < LXW_ROW_MAX;
    return valid ? value : static_cast<lxw_row_t>(LXW_ROW_MAX);
  }();
  return rows;
}

// The heading of a field's column: the definition's label for it (for a total, else for the field it
// sums), the parameter's label, or its name.
std::string FieldLabel(const ReportDefinition& definition, const XlsxSettings& settings, const TemplateField& field) {
  const std::string key = FieldName(field);
  if (const auto label = settings.labels.find(key); label != settings.labels.end()) return label->second;
  if (field.kind == FieldSourceKind::Total) {
    if (const auto label = settings.labels.find(field.name); label != settings.labels.end()) return label->second;
  }
  for (const ParameterDeclaration& parameter : definition.parameters) {
    if (field.kind == FieldSourceKind::Parameter && SameName(parameter.name, field.name)) return ShownName(parameter);
  }
  return key;
}

// The first sheet's name, but for a section's sheet of that name (in the report's language), which keeps it.
std::string SummaryName(const std::map<int, std::string>& sheetNames, const ReportLanguage& words) {
  std::string name = words.Tr("Report");
  const auto taken = [&] {
    return std::any_of(sheetNames.begin(), sheetNames.end(),
                       [&](const auto& sheet) { return SameSheetName(sheet.second, name); });
  };
  while (taken()) name += " (zrw)";
  return name;
}

// `name` cut to at most `units` UTF-16 units, at a character's end.
std::string CutName(const std::string& name, std::size_t units) {
  std::size_t at = 0;
  for (std::size_t used = 0; at < name.size();) {
    const std::size_t length = std::max<std::size_t>(ValidSequenceLength(std::string_view(name).substr(at)), 1);
    used += length == 4 ? 2 : 1;
    if (used > units) break;
    at += length;
  }
  return name.substr(0, at);
}

// The width of a column that shows `characters` characters, `scale` as wide as the digit a width counts.
double ValueWidth(std::size_t characters, double scale = kTextScale) {
  return std::min(kMaxWidth, static_cast<double>(characters) * scale + kPadding);
}

// The first sheet: the title, the parameters of the run, and when it ran, each column as wide as its
// widest heading or value (the title runs on over the empty cells beside it). Counts in `cut` the values
// cut to fit their cells.
void WriteSummary(XlsxWorkbook& workbook, XlsxWorkbook::SheetIndex sheet, const ReportDefinition& definition,
                  const ParameterValues& parameters, std::chrono::system_clock::time_point ranAt,
                  const ReportLanguage& words, std::size_t& cut) {
  std::array<double, 3> widths{kMinWidth, kMinWidth, kMinWidth};
  const auto heading = [&](lxw_row_t row, lxw_col_t column, const std::string& text) {
    widths[column] = std::max(widths[column], ValueWidth(DisplayWidth(text), kHeadingScale));
    workbook.Heading(sheet, row, column, text);
  };
  const auto write = [&](lxw_row_t row, lxw_col_t column, XlsxCell cell) {
    if (CutToFit(cell)) ++cut;
    widths[column] = std::max(widths[column], ValueWidth(ShownWidth(cell)));
    workbook.Write(sheet, row, column, cell);
  };
  workbook.Heading(sheet, 0, 0, definition.title);
  heading(2, 0, words.Tr("Parameter"));
  heading(2, 1, words.Tr("Value"));
  heading(2, 2, words.Tr("Meaning"));
  lxw_row_t row = 3;
  for (const auto& [name, value] : parameters) {
    const ParameterDeclaration* declared = FindParameter(definition.parameters, name);
    write(row, 0, TextCell(declared != nullptr ? ShownName(*declared) : name));
    write(row, 1, TextCell(value));
    if (declared != nullptr) {
      for (const ParameterChoice& choice : declared->choices) {
        if (choice.value == value) write(row, 2, TextCell(choice.meaning));
      }
    }
    ++row;
  }
  const std::time_t seconds = std::chrono::system_clock::to_time_t(ranAt);
  std::tm local{};
  localtime_r(&seconds, &local);
  XlsxCell ran;
  ran.kind = XlsxCell::Kind::Date;
  ran.year = local.tm_year + 1900;
  ran.month = local.tm_mon + 1;
  ran.day = local.tm_mday;
  ran.hour = local.tm_hour;
  ran.minute = local.tm_min;
  workbook.SetCreated(seconds);
  heading(row + 1, 0, words.Tr("Run on"));
  write(row + 1, 1, ran);
  for (lxw_col_t column = 0; column < widths.size(); ++column) workbook.SetColumnWidth(sheet, column, widths[column]);
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) words.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// The narrowest column its heading fits in, a word on a line.
double HeadingWidth(std::string_view label) {
  std::size_t longest = 0;
  for (const std::string& word : Words(label)) longest = std::max(longest, DisplayWidth(word));
  return std::clamp(static_cast<double>(longest) * kHeadingScale + kPadding, kMinWidth, kMaxWidth);
}

// The lines `label` takes in a column `width` wide, its words wrapped.
int HeadingLines(std::string_view label, double width) {
  const double room = (width - kPadding) / kHeadingScale;
  int lines = 1;
  double used = 0;
  for (const std::string& word : Words(label)) {
    const double length = static_cast<double>(DisplayWidth(word));
    if (used > 0 && used + 1 + length > room) {
      ++lines;
      used = length;
    } else {
      used += (used > 0 ? 1 : 0) + length;
    }
  }
  return std::min(lines, kMostHeadingLines);
}

// `text` cut at its first `parts` - 1 occurrences of `separator`, each part without blanks around it;
// nothing when it has fewer.
std::optional<std::vector<std::string>> SplitText(std::string_view text, std::string_view separator, std::size_t parts) {
  const auto trimmed = [](std::string_view part) {
    const std::size_t first = part.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::string();
    return std::string(part.substr(first, part.find_last_not_of(' ') - first + 1));
  };
  std::vector<std::string> split;
  for (std::size_t at = 0; split.size() < parts;) {
    const std::size_t found = text.find(separator, at);
    if (found == std::string_view::npos) return std::nullopt;
    split.push_back(trimmed(text.substr(at, found - at)));
    at = found + separator.size();
    if (split.size() + 1 == parts) split.push_back(trimmed(text.substr(at)));
  }
  return split;
}

const SheetSplit* SplitOf(const XlsxSettings& settings, int section) {
  const auto split = settings.splits.find(section);
  return split != settings.splits.end() ? &split->second : nullptr;
}

}  // namespace

std::map<int, std::string> SheetNames(const ReportDefinition& definition, const XlsxSettings& settings) {
  if (!settings.sheets.empty()) return settings.sheets;
  const ReportLanguage words(definition.language);
  std::map<int, std::string> names;
  for (const auto& [section, layout] : definition.sections) names.emplace(section, words.Say("Section {}", section));
  if (definition.reportFooter) names.emplace(kReportFooterSection, words.Tr("Report footer"));
  return names;
}

const Template* SheetLayout(const ReportDefinition& definition, int section) {
  if (section == kReportFooterSection) return definition.reportFooter ? &*definition.reportFooter : nullptr;
  const auto layout = definition.sections.find(section);
  return layout != definition.sections.end() ? &layout->second : nullptr;
}

std::vector<TemplateField> SheetFields(const XlsxSettings& settings, int section, const Template& layout) {
  const auto context = settings.context.find(section);
  return DistinctFields({context != settings.context.end() ? &context->second : nullptr, &layout});
}

std::size_t SheetColumnCount(const XlsxSettings& settings, int section, const Template& layout) {
  const std::vector<TemplateField> fields = SheetFields(settings, section, layout);
  const SheetSplit* split = SplitOf(settings, section);
  const bool splits = split != nullptr && std::any_of(fields.begin(), fields.end(), [&](const TemplateField& field) {
                        return FieldName(field) == split->field;
                      });
  return fields.size() + (splits ? split->labels.size() - 1 : 0);
}

struct XlsxReport::Sheet {
  std::string name;
  std::vector<TemplateField> fields;
  std::vector<bool> printed;  // per field: the section's template shows it (it is not context alone)
  const SheetSplit* split = nullptr;
  std::size_t splitField = 0;       // which of `fields` the split cuts into columns
  std::vector<std::string> labels;  // per column
  std::vector<double> widths;       // per column: the widest of its heading's words and values so far
  std::vector<XlsxWorkbook::SheetIndex> parts;  // the sheet, then its continuations; none until a row
  std::vector<std::string> continuations;
  lxw_row_t lastRow = 0;  // of the last part: the heading's row until a print adds one
};

XlsxReport::XlsxReport(const ReportDefinition& definition, const XlsxSettings& settings, const FieldSource& fields,
                       TDataSet& rows,
                       const ParameterValues& parameters, std::chrono::system_clock::time_point ranAt,
                       const std::filesystem::path& shownAs)
    : words_(definition.language),
      printHeader_("&C" + HeaderFooterText(ShownText(definition.title), kTitleBytes)),
      printFooter_("&C" + words_.Say("Page {} of {}", "&P", "&N")),
      workbook_(std::make_unique<XlsxWorkbook>(shownAs)),
      fields_(fields),
      rows_(rows),
      amountFormat_(definition.amountFormat) {
  const std::map<int, std::string> sheetNames = SheetNames(definition, settings);
  const std::string summary = SummaryName(sheetNames, words_);
  const XlsxWorkbook::SheetIndex first = workbook_->AddSheet(summary);
  workbook_->SetUpPrinting(first, printHeader_, printFooter_, false);
  WriteSummary(*workbook_, first, definition, parameters, ranAt, words_, cut_[{summary, words_.Tr("Value")}]);
  for (const auto& [section, name] : sheetNames) {
    const Template* layout = SheetLayout(definition, section);
    if (layout == nullptr) continue;
    Sheet sheet;
    sheet.name = name;
    sheet.fields = SheetFields(settings, section, *layout);
    const std::vector<TemplateField> own = DistinctFields({layout});
    const SheetSplit* split = SplitOf(settings, section);
    for (std::size_t at = 0; at < sheet.fields.size(); ++at) {
      const TemplateField& field = sheet.fields[at];
      sheet.printed.push_back(std::any_of(own.begin(), own.end(), [&](const TemplateField& shown) {
        return FieldName(shown) == FieldName(field);
      }));
      if (split != nullptr && FieldName(field) == split->field) {
        sheet.split = split;
        sheet.splitField = at;
        sheet.labels.insert(sheet.labels.end(), split->labels.begin(), split->labels.end());
      } else {
        sheet.labels.push_back(FieldLabel(definition, settings, field));
      }
    }
    for (const std::string& label : sheet.labels) sheet.widths.push_back(HeadingWidth(label));
    sheets_.emplace(section, std::move(sheet));
  }
}

XlsxReport::~XlsxReport() = default;

// A part's headings stand on as many lines as the narrowest its columns can end up needs: a column only
// widens as values come.
void XlsxReport::BeginPart(Sheet& sheet) {
  const std::string name = sheet.parts.empty() ? sheet.name : ContinuationName(sheet.name);
  const XlsxWorkbook::SheetIndex part = workbook_->AddSheet(name);
  workbook_->SetUpPrinting(part, printHeader_, printFooter_, true);
  int lines = 1;
  for (std::size_t column = 0; column < sheet.labels.size(); ++column)
    lines = std::max(lines, HeadingLines(sheet.labels[column], sheet.widths[column]));
  workbook_->SetRowHeight(part, 0, kLineHeight * lines);
  for (std::size_t column = 0; column < sheet.labels.size(); ++column)
    workbook_->Heading(part, 0, static_cast<lxw_col_t>(column), sheet.labels[column], true);
  workbook_->FreezeRows(part, 1);
  if (!sheet.parts.empty()) sheet.continuations.push_back(name);
  sheet.parts.push_back(part);
  sheet.lastRow = 0;
}

// The columns' widths stand once the part's rows are known: the same on every part of a sheet.
void XlsxReport::EndPart(const Sheet& sheet) {
  if (sheet.labels.empty()) return;
  const auto last = static_cast<lxw_col_t>(sheet.labels.size() - 1);
  workbook_->AutoFilter(sheet.parts.back(), sheet.lastRow, last);
}

// "Funcionários (2)", its name cut where the number would not fit; the next number where a sheet of
// the definition has that name, whether or not a print made it yet.
std::string XlsxReport::ContinuationName(const std::string& name) const {
  const auto reserved = [this](const std::string& candidate) {
    return workbook_->HasSheet(candidate) || std::any_of(sheets_.begin(), sheets_.end(), [&](const auto& sheet) {
             return SameSheetName(sheet.second.name, candidate);
           });
  };
  for (std::size_t number = 2;; ++number) {
    const std::string suffix = fmt::format(" ({})", number);
    const std::string candidate = CutName(name, kSheetNameUnits - suffix.size()) + suffix;
    if (!reserved(candidate)) return candidate;
  }
}

// The cells of a print's row, a split field's parts in its place; nothing when the print is no row: it
// shows nothing of its own (a blank spacing line), or its split field's text has too few parts.
std::optional<std::vector<XlsxCell>> XlsxReport::RowCells(const Sheet& sheet) const {
  std::vector<XlsxCell> cells;
  bool blank = true;
  for (std::size_t at = 0; at < sheet.fields.size(); ++at) {
    const TemplateField& field = sheet.fields[at];
    const std::string text = fields_.Text(field);
    if (sheet.split != nullptr && at == sheet.splitField) {
      const auto parts = SplitText(text, sheet.split->separator, sheet.split->labels.size());
      if (!parts) return std::nullopt;
      for (const std::string& part : *parts) cells.push_back(ParameterCell(part, amountFormat_));
      blank = false;
      continue;
    }
    cells.push_back(field.kind == FieldSourceKind::Column && rows_.RecordCount() > 0
                        ? ColumnCell(rows_.Fields(field.column).Value(), text, amountFormat_)
                        : ParameterCell(text, amountFormat_));
    if (sheet.printed[at] && cells.back().kind != XlsxCell::Kind::Blank) blank = false;
  }
  if (blank) return std::nullopt;
  return cells;
}

// The report footer's number is no module's to print: its row is written once, when the run is over.
void XlsxReport::Print(int section) {
  if (section != kReportFooterSection) AddRow(section);
}

void XlsxReport::AddRow(int section) {
  const auto found = sheets_.find(section);
  if (found == sheets_.end()) return;
  Sheet& sheet = found->second;
  std::optional<std::vector<XlsxCell>> cells = RowCells(sheet);
  if (!cells) return;
  if (sheet.parts.empty()) {
    BeginPart(sheet);
  } else if (sheet.lastRow + 1 == SheetRows()) {
    EndPart(sheet);
    BeginPart(sheet);
  }
  const lxw_row_t row = ++sheet.lastRow;
  for (std::size_t column = 0; column < cells->size(); ++column) {
    XlsxCell& cell = (*cells)[column];
    if (CutToFit(cell)) ++cut_[{sheet.name, sheet.labels[column]}];
    sheet.widths[column] = std::max(sheet.widths[column], ValueWidth(ShownWidth(cell)));
    workbook_->Write(sheet.parts.back(), row, static_cast<lxw_col_t>(column), cell);
  }
}

void XlsxReport::Finish(std::ostream& out) {
  AddRow(kReportFooterSection);
  for (const auto& [section, sheet] : sheets_) {
    if (sheet.parts.empty()) continue;
    EndPart(sheet);
    for (const XlsxWorkbook::SheetIndex part : sheet.parts) {
      for (std::size_t column = 0; column < sheet.widths.size(); ++column)
        workbook_->SetColumnWidth(part, static_cast<lxw_col_t>(column), sheet.widths[column]);
    }
  }
  workbook_->WriteTo(out);
  SayWhatDidNotFit();
}

void XlsxReport::SayWhatDidNotFit() const {
  for (const auto& [section, sheet] : sheets_) {
    if (sheet.continuations.empty()) continue;
    std::vector<std::string> quoted;
    for (const std::string& name : sheet.continuations) quoted.push_back(fmt::format("'{}'", name));
    std::cerr << Say("zrw: the sheet '{}' has more rows than a sheet holds ({} below its headings); the rest go "
                     "on in {}.",
                     sheet.name, GroupedNumber(SheetRows() - 1), fmt::join(quoted, ", "))
              << '\n';
  }
  for (const auto& [where, count] : cut_) {
    if (count == 0) continue;
    std::cerr << Say("zrw: on the sheet '{}', texts of the column '{}' longer than a cell holds ({} characters) are "
                     "cut to fit, ending in '…' (texts cut: {}).",
                     where.first, where.second, GroupedNumber(kCellTextLimit),
                     GroupedNumber(static_cast<long long>(count)))
              << '\n';
  }
}

}  // namespace zrw::app
