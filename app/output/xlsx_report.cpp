// Writing the printed sections into an XLSX workbook with libxlsxwriter.
#include "app/output/xlsx_report.h"

#include <fmt/format.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <map>

#include "app/layout/amount_text.h"
#include "app/i18n/messages.h"
#include "host/exception.h"
#include "host/field.h"

namespace zrw::app {
namespace {

constexpr int kMaxWholeDigits = 15;  // what a double holds exactly
constexpr double kMinWidth = 8;
constexpr double kMaxWidth = 60;
constexpr double kAmountWidth = 16;
constexpr const char* kAmountFormat = "#,##0.00";
constexpr const char* kDateFormat = "dd/mm/yyyy";
constexpr const char* kDateTimeFormat = "dd/mm/yyyy hh:mm";

bool IsWholeNumber(std::string_view text) {
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  if (digits.empty() || digits.size() > kMaxWholeDigits) return false;
  if (digits.size() > 1 && digits.front() == '0') return false;  // a code such as "007" stays a text
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "dd/mm/yyyy" or "dd/mm/yyyy hh:mm", as the layout writes dates.
bool ReadDate(std::string_view text, XlsxCell& cell) {
  int day = 0, month = 0, year = 0, hour = 0, minute = 0;
  char end = 0;
  const std::string copy(text);
  const int read = std::sscanf(copy.c_str(), "%2d/%2d/%4d %2d:%2d%c", &day, &month, &year, &hour, &minute, &end);
  const bool dateOnly = read == 3 && text.size() == 10;
  const bool withTime = read == 5 && text.size() == 16;
  if (!dateOnly && !withTime) return false;
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
  if (!date.ok() || year < 1900 || hour > 23 || minute > 59) return false;
  cell.kind = XlsxCell::Kind::Date;
  cell.year = year;
  cell.month = month;
  cell.day = day;
  cell.hour = hour;
  cell.minute = minute;
  return true;
}

XlsxCell TextCell(std::string_view text) {
  XlsxCell cell;
  if (text.empty()) return cell;
  cell.kind = XlsxCell::Kind::Text;
  cell.text = text;
  return cell;
}

// An amount as printed, as the nearest number to its exact decimal value.
XlsxCell AmountCell(const PrintedAmount& amount) {
  XlsxCell cell;
  cell.kind = XlsxCell::Kind::Amount;
  cell.number = static_cast<double>(amount.units) / std::pow(10.0, amount.decimals);
  return cell;
}

// The cell of a column field: its type says what it is.
XlsxCell ColumnCell(const Variant& value, std::string_view text, std::string_view amountFormat) {
  if (text.empty()) return {};
  switch (value.Type()) {
    case VariantType::Double:
    case VariantType::Decimal: {
      const auto amount = ReadAmountText(text, amountFormat);
      return amount ? AmountCell(*amount) : TextCell(text);
    }
    case VariantType::DateTime: {
      XlsxCell cell;
      return ReadDate(text, cell) ? cell : TextCell(text);
    }
    case VariantType::Integer: {
      XlsxCell cell;
      cell.kind = XlsxCell::Kind::Integer;
      cell.number = static_cast<double>(value.AsInteger());
      return cell;
    }
    default:
      return TextCell(text);
  }
}

// The fields of `layouts`, each once, in the order they first appear.
std::vector<TemplateField> DistinctFields(std::initializer_list<const Template*> layouts) {
  std::vector<TemplateField> fields;
  for (const Template* layout : layouts) {
    if (layout == nullptr) continue;
    layout->ForEachField([&](const TemplateField& field) {
      const bool seen = std::any_of(fields.begin(), fields.end(),
                                    [&](const TemplateField& known) { return FieldName(known) == FieldName(field); });
      if (!seen) fields.push_back(field);
    });
  }
  return fields;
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

// The sheets the definition names; without any, a sheet for every section, so no printed line is left out.
std::map<int, std::string> SheetNames(const ReportDefinition& definition, const XlsxSettings& settings) {
  if (!settings.sheets.empty()) return settings.sheets;
  std::map<int, std::string> names;
  for (const auto& [section, layout] : definition.sections) names.emplace(section, Say("Section {}", section));
  return names;
}

// The first sheet's name, but for a section's sheet of that name (in the user's language), which keeps it.
std::string SummaryName(const std::map<int, std::string>& sheetNames) {
  std::string name = Tr("Report");
  const auto taken = [&] {
    return std::any_of(sheetNames.begin(), sheetNames.end(),
                       [&](const auto& sheet) { return SameName(sheet.second, name); });
  };
  while (taken()) name += " (zrw)";
  return name;
}

lxw_datetime DateTimeOf(const XlsxCell& cell) {
  return lxw_datetime{cell.year, cell.month, cell.day, cell.hour, cell.minute, 0};
}

}  // namespace

XlsxCell ParameterCell(std::string_view text, std::string_view amountFormat) {
  XlsxCell cell;
  if (text.empty()) return cell;
  if (IsWholeNumber(text)) {
    cell.kind = XlsxCell::Kind::Integer;
    cell.number = static_cast<double>(std::stoll(std::string(text)));
    return cell;
  }
  if (ReadDate(text, cell)) return cell;
  // Decimals tell an amount from a code with leading zeros.
  if (const auto amount = ReadAmountText(text, amountFormat); amount && amount->decimals > 0) return AmountCell(*amount);
  return TextCell(text);
}

struct XlsxReport::Sheet {
  lxw_worksheet* worksheet = nullptr;
  std::vector<TemplateField> fields;
  std::vector<bool> printed;  // per field: the section's template shows it (it is not context alone)
  lxw_row_t lastRow = 0;      // the heading's row until a print adds one
};

class XlsxReport::Workbook {
 public:
  // Writes `file`; messages name `shownAs`, the file the user asked for.
  Workbook(const std::filesystem::path& file, const std::filesystem::path& shownAs) : shownAs_(shownAs) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    book_ = workbook_new_opt(file.c_str(), &options);
    if (book_ == nullptr) throw Exception(Say("Cannot write the output file '{}'.", shownAs_.string()));
    bold_ = workbook_add_format(book_);
    format_set_bold(bold_);
    amount_ = workbook_add_format(book_);
    format_set_num_format(amount_, kAmountFormat);
    date_ = workbook_add_format(book_);
    format_set_num_format(date_, kDateFormat);
    dateTime_ = workbook_add_format(book_);
    format_set_num_format(dateTime_, kDateTimeFormat);
  }
  ~Workbook() {
    // A workbook never finished is closed all the same, so its temporary files go.
    if (book_ != nullptr) workbook_close(book_);
  }
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  lxw_worksheet* AddSheet(const std::string& name) {
    lxw_worksheet* sheet = workbook_add_worksheet(book_, name.c_str());
    if (sheet == nullptr) throw Exception(Say("Cannot add the sheet '{}' to the output file '{}'.", name, shownAs_.string()));
    return sheet;
  }

  void Write(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const XlsxCell& cell) {
    switch (cell.kind) {
      case XlsxCell::Kind::Blank:
        return;
      case XlsxCell::Kind::Text:
        worksheet_write_string(sheet, row, column, cell.text.c_str(), nullptr);
        return;
      case XlsxCell::Kind::Integer:
        worksheet_write_number(sheet, row, column, cell.number, nullptr);
        return;
      case XlsxCell::Kind::Amount:
        worksheet_write_number(sheet, row, column, cell.number, amount_);
        return;
      case XlsxCell::Kind::Date: {
        lxw_datetime value = DateTimeOf(cell);
        worksheet_write_datetime(sheet, row, column, &value, cell.hour || cell.minute ? dateTime_ : date_);
        return;
      }
    }
  }

  void Heading(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const std::string& text) {
    worksheet_write_string(sheet, row, column, text.c_str(), bold_);
  }

  // The first sheet: the title, the parameters of the run, and when it ran.
  void WriteSummary(lxw_worksheet* sheet, const ReportDefinition& definition, const ParameterValues& parameters,
                    std::chrono::system_clock::time_point ranAt) {
    Heading(sheet, 0, 0, definition.title);
    Heading(sheet, 2, 0, Tr("Parameter"));
    Heading(sheet, 2, 1, Tr("Value"));
    Heading(sheet, 2, 2, Tr("Meaning"));
    lxw_row_t row = 3;
    for (const auto& [name, value] : parameters) {
      const ParameterDeclaration* declared = FindParameter(definition.parameters, name);
      Write(sheet, row, 0, TextCell(declared != nullptr ? ShownName(*declared) : name));
      Write(sheet, row, 1, TextCell(value));
      if (declared != nullptr) {
        for (const ParameterChoice& choice : declared->choices) {
          if (choice.value == value) Write(sheet, row, 2, TextCell(choice.meaning));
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
    lxw_doc_properties properties{};
    properties.created = seconds;
    workbook_set_properties(book_, &properties);
    Heading(sheet, row + 1, 0, Tr("Run on"));
    Write(sheet, row + 1, 1, ran);
    worksheet_set_column(sheet, 0, 0, 30, nullptr);
    worksheet_set_column(sheet, 1, 1, 20, nullptr);
    worksheet_set_column(sheet, 2, 2, 60, nullptr);
  }

  static bool IsFileError(lxw_error error) {
    switch (error) {
      case LXW_ERROR_CREATING_XLSX_FILE:
      case LXW_ERROR_CREATING_TMPFILE:
      case LXW_ERROR_READING_TMPFILE:
      case LXW_ERROR_ZIP_FILE_OPERATION:
      case LXW_ERROR_ZIP_FILE_ADD:
      case LXW_ERROR_ZIP_CLOSE:
        return true;
      default:
        return false;
    }
  }

  void Close() {
    errno = 0;
    const lxw_error error = workbook_close(book_);
    const int reason = errno;
    book_ = nullptr;
    if (error == LXW_NO_ERROR) return;
    // The system's reason where the failure is the file's (a full disk, a size limit), as for the other
    // outputs; any other failure's errno may be a stale one.
    std::string why = reason != 0 && IsFileError(error) ? std::strerror(reason) : lxw_strerror(error);
    if (why.ends_with('.')) why.pop_back();
    throw Exception(Say("Cannot write the output file '{}': {}.", shownAs_.string(), why));
  }

 private:
  std::filesystem::path shownAs_;
  lxw_workbook* book_ = nullptr;
  lxw_format* bold_ = nullptr;
  lxw_format* amount_ = nullptr;
  lxw_format* date_ = nullptr;
  lxw_format* dateTime_ = nullptr;
};

XlsxReport::XlsxReport(const ReportDefinition& definition, const XlsxSettings& settings, const FieldSource& fields,
                       TDataSet& rows,
                       const ParameterValues& parameters, std::chrono::system_clock::time_point ranAt,
                       const std::filesystem::path& file, const std::filesystem::path& shownAs)
    : workbook_(std::make_unique<Workbook>(file, shownAs)), fields_(fields), rows_(rows), amountFormat_(definition.amountFormat) {
  const std::map<int, std::string> sheetNames = SheetNames(definition, settings);
  workbook_->WriteSummary(workbook_->AddSheet(SummaryName(sheetNames)), definition, parameters, ranAt);
  for (const auto& [section, name] : sheetNames) {
    const auto layout = definition.sections.find(section);
    if (layout == definition.sections.end()) continue;
    Sheet sheet;
    sheet.worksheet = workbook_->AddSheet(name);
    const auto context = settings.context.find(section);
    sheet.fields = DistinctFields({context != settings.context.end() ? &context->second : nullptr, &layout->second});
    const std::vector<TemplateField> own = DistinctFields({&layout->second});
    for (const TemplateField& field : sheet.fields) {
      sheet.printed.push_back(std::any_of(own.begin(), own.end(), [&](const TemplateField& shown) {
        return FieldName(shown) == FieldName(field);
      }));
    }
    for (std::size_t column = 0; column < sheet.fields.size(); ++column) {
      const TemplateField& field = sheet.fields[column];
      const std::string label = FieldLabel(definition, settings, field);
      const int printed = field.precision > 0 ? field.precision : field.width;
      const double width = std::clamp(std::max<double>(DisplayWidth(label), printed) + 2, kMinWidth, kMaxWidth);
      worksheet_set_column(sheet.worksheet, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column),
                           field.alignment == Alignment::Right ? std::max(width, kAmountWidth) : width, nullptr);
      workbook_->Heading(sheet.worksheet, 0, static_cast<lxw_col_t>(column), label);
    }
    worksheet_freeze_panes(sheet.worksheet, 1, 0);
    sheets_.emplace(section, std::move(sheet));
  }
}

XlsxReport::~XlsxReport() = default;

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
  const lxw_row_t row = ++sheet.lastRow;
  for (std::size_t column = 0; column < cells.size(); ++column)
    workbook_->Write(sheet.worksheet, row, static_cast<lxw_col_t>(column), cells[column]);
}

void XlsxReport::Finish() {
  for (const auto& [section, sheet] : sheets_) {
    if (!sheet.fields.empty()) {
      worksheet_autofilter(sheet.worksheet, 0, 0, sheet.lastRow, static_cast<lxw_col_t>(sheet.fields.size() - 1));
    }
  }
  workbook_->Close();
}

}  // namespace zrw::app
