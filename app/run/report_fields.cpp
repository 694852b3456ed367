// Reading a running report's fields for the layout.
#include "app/run/report_fields.h"

#include <fmt/format.h>

#include <chrono>

#include "host/field.h"
#include "host/payroll.h"

namespace zrw::app {
namespace {

std::string DateText(TDateTime value) {
  using namespace std::chrono;
  // floor goes to the earlier day also for moments before 1970, where a plain cast would round
  // toward zero and give the next day.
  const auto day = floor<days>(value);
  const year_month_day date(day);
  const hh_mm_ss time(floor<minutes>(value - day));
  std::string text = fmt::format("{:02}/{:02}/{:04}", static_cast<unsigned>(date.day()),
                                 static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
  // The test is on the full value, not on the minutes: a moment less than a minute past midnight
  // still gets " 00:00". Seconds are dropped, not rounded.
  if (value != day) text += fmt::format(" {:02}:{:02}", time.hours().count(), time.minutes().count());
  return text;
}

}  // namespace

std::string DisplayText(const Variant& value, std::string_view amountFormat) {
  switch (value.Type()) {
    case VariantType::Double:
    case VariantType::Decimal:
      // Only the formatted path goes through double; without a format the value writes itself.
      return amountFormat.empty() ? value.ToString() : zFormatStr(amountFormat, value.ToDouble());
    case VariantType::DateTime:
      return DateText(value.AsDateTime());
    default:
      return value.ToString();
  }
}

std::string ReportFields::Text(const TemplateField& field) const {
  switch (field.kind) {
    case FieldSourceKind::Parameter: {
      const std::string* value = params_.Peek(field.name);
      if (value != nullptr && !value->empty()) return *value;
      if (rows_.RecordCount() == 0) {
        const auto standIn = noRowsParameters_.find(field.name);
        if (standIn != noRowsParameters_.end()) return standIn->second;
      }
      return {};
    }
    case FieldSourceKind::Column:
      // A report without rows still has its page band, whose row fields then show nothing.
      if (rows_.RecordCount() == 0) return {};
      return DisplayText(rows_.Fields(field.column).Value(), amountFormat_);
    case FieldSourceKind::ReportTitle:
      return title_;
    default:
      return {};
  }
}

}  // namespace zrw::app
