// Writing the printed sections into an XLSX workbook: which sheets, rows and columns.
#include "app/output/xlsx_report.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <map>

#include "app/i18n/messages.h"
#include "app/layout/utf8.h"
#include "app/output/sheet_name.h"
#include "app/output/xlsx_workbook.h"
#include "host/field.h"

namespace zrw::app {
namespace {

constexpr double kMinWidth = 8;
constexpr double kMaxWidth = 60;
constexpr double kAmountWidth = 16;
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

// The heading of a field's column: the definition's label for it, the parameter's label, or its name.
std::string FieldLabel(const ReportDefinition& definition, const XlsxSettings& settings, const TemplateField& field) {
  const std::string key = FieldName(field);
  if (const auto label = settings.labels.find(key); label != settings.labels.end()) return label->second;
  for (const ParameterDeclaration& parameter : definition.parameters) {
    if (field.kind == FieldSourceKind::Parameter && SameName(parameter.name, field.name)) return ShownName(parameter);
  }
  return key;
}

// The first sheet's name, but for a section's sheet of that name (in the user's language), which keeps it.
std::string SummaryName(const std::map<int, std::string>& sheetNames) {
  std::string name = Tr("Report");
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

// The first sheet: the title, the parameters of the run, and when it ran. Counts in `cut` the values
// cut to fit their cells.
void WriteSummary(XlsxWorkbook& workbook, XlsxWorkbook::SheetIndex sheet, const ReportDefinition& definition,
                  const ParameterValues& parameters, std::chrono::system_clock::time_point ranAt, std::size_t& cut) {
  workbook.Heading(sheet, 0, 0, definition.title);
  workbook.Heading(sheet, 2, 0, Tr("Parameter"));
  workbook.Heading(sheet, 2, 1, Tr("Value"));
  workbook.Heading(sheet, 2, 2, Tr("Meaning"));
  const auto write = [&](lxw_row_t row, lxw_col_t column, XlsxCell cell) {
    if (CutToFit(cell)) ++cut;
    workbook.Write(sheet, row, column, cell);
  };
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
  workbook.Heading(sheet, row + 1, 0, Tr("Run on"));
  workbook.Write(sheet, row + 1, 1, ran);
  workbook.SetColumnWidth(sheet, 0, 30);
  workbook.SetColumnWidth(sheet, 1, 20);
  workbook.SetColumnWidth(sheet, 2, 60);
}

}  // namespace

std::map<int, std::string> SheetNames(const ReportDefinition& definition, const XlsxSettings& settings) {
  if (!settings.sheets.empty()) return settings.sheets;
  std::map<int, std::string> names;
  for (const auto& [section, layout] : definition.sections) names.emplace(section, Say("Section {}", section));
  return names;
}

std::vector<TemplateField> SheetFields(const XlsxSettings& settings, int section, const Template& layout) {
  const auto context = settings.context.find(section);
  return DistinctFields({context != settings.context.end() ? &context->second : nullptr, &layout});
}

struct XlsxReport::Sheet {
  std::string name;
  std::vector<TemplateField> fields;
  std::vector<bool> printed;  // per field: the section's template shows it (it is not context alone)
  std::vector<std::string> labels;
  std::vector<double> widths;
  std::vector<XlsxWorkbook::SheetIndex> parts;  // the sheet, then its continuations
  std::vector<std::string> continuations;
  lxw_row_t lastRow = 0;  // of the last part: the heading's row until a print adds one
};

XlsxReport::XlsxReport(const ReportDefinition& definition, const XlsxSettings& settings, const FieldSource& fields,
                       TDataSet& rows,
                       const ParameterValues& parameters, std::chrono::system_clock::time_point ranAt,
                       const std::filesystem::path& shownAs)
    : workbook_(std::make_unique<XlsxWorkbook>(shownAs)),
      fields_(fields),
      rows_(rows),
      amountFormat_(definition.amountFormat) {
  const std::map<int, std::string> sheetNames = SheetNames(definition, settings);
  const std::string summary = SummaryName(sheetNames);
  WriteSummary(*workbook_, workbook_->AddSheet(summary), definition, parameters, ranAt, cut_[{summary, Tr("Value")}]);
  for (const auto& [section, name] : sheetNames) {
    const auto layout = definition.sections.find(section);
    if (layout == definition.sections.end()) continue;
    Sheet sheet;
    sheet.name = name;
    sheet.fields = SheetFields(settings, section, layout->second);
    const std::vector<TemplateField> own = DistinctFields({&layout->second});
    for (const TemplateField& field : sheet.fields) {
      sheet.printed.push_back(std::any_of(own.begin(), own.end(), [&](const TemplateField& shown) {
        return FieldName(shown) == FieldName(field);
      }));
      sheet.labels.push_back(FieldLabel(definition, settings, field));
      const int printed = field.precision > 0 ? field.precision : field.width;
      const double width =
          std::clamp(std::max<double>(DisplayWidth(sheet.labels.back()), printed) + 2, kMinWidth, kMaxWidth);
      sheet.widths.push_back(field.alignment == Alignment::Right ? std::max(width, kAmountWidth) : width);
    }
    BeginPart(sheet);
    sheets_.emplace(section, std::move(sheet));
  }
}

XlsxReport::~XlsxReport() = default;

void XlsxReport::BeginPart(Sheet& sheet) {
  const std::string name = sheet.parts.empty() ? sheet.name : ContinuationName(sheet.name);
  const XlsxWorkbook::SheetIndex part = workbook_->AddSheet(name);
  for (std::size_t column = 0; column < sheet.fields.size(); ++column) {
    const auto at = static_cast<lxw_col_t>(column);
    workbook_->SetColumnWidth(part, at, sheet.widths[column]);
    workbook_->Heading(part, 0, at, sheet.labels[column]);
  }
  workbook_->FreezeRows(part, 1);
  if (!sheet.parts.empty()) sheet.continuations.push_back(name);
  sheet.parts.push_back(part);
  sheet.lastRow = 0;
}

void XlsxReport::EndPart(const Sheet& sheet) {
  if (sheet.fields.empty()) return;
  workbook_->AutoFilter(sheet.parts.back(), sheet.lastRow, static_cast<lxw_col_t>(sheet.fields.size() - 1));
}

// "Funcionários (2)", its name cut where the number would not fit; the next number where a sheet of
// the definition has that name.
std::string XlsxReport::ContinuationName(const std::string& name) const {
  for (std::size_t number = 2;; ++number) {
    const std::string suffix = fmt::format(" ({})", number);
    const std::string candidate = CutName(name, kSheetNameUnits - suffix.size()) + suffix;
    if (!workbook_->HasSheet(candidate)) return candidate;
  }
}

void XlsxReport::Print(int section) {
  const auto found = sheets_.find(section);
  if (found == sheets_.end()) return;
  Sheet& sheet = found->second;
  std::vector<XlsxCell> cells;
  bool blank = true;
  for (std::size_t column = 0; column < sheet.fields.size(); ++column) {
    const TemplateField& field = sheet.fields[column];
    const std::string text = fields_.Text(field);
    cells.push_back(field.kind == FieldSourceKind::Column && rows_.RecordCount() > 0
                        ? ColumnCell(rows_.Fields(field.column).Value(), text, amountFormat_)
                        : ParameterCell(text, amountFormat_));
    if (sheet.printed[column] && cells.back().kind != XlsxCell::Kind::Blank) blank = false;
  }
  // A print that shows nothing of its own (a blank spacing line) is no row of data.
  if (blank) return;
  if (sheet.lastRow + 1 == SheetRows()) {
    EndPart(sheet);
    BeginPart(sheet);
  }
  const lxw_row_t row = ++sheet.lastRow;
  for (std::size_t column = 0; column < cells.size(); ++column) {
    if (CutToFit(cells[column])) ++cut_[{sheet.name, sheet.labels[column]}];
    workbook_->Write(sheet.parts.back(), row, static_cast<lxw_col_t>(column), cells[column]);
  }
}

void XlsxReport::Finish(std::ostream& out) {
  for (const auto& [section, sheet] : sheets_) EndPart(sheet);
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
