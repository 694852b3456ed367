// Field values of a running report: its parameters (read without counting as calls of the module) and
// the columns of its dataset's current row, as the layout shows them (nothing when it has no rows).
#pragma once

#include <map>
#include <string>

#include "app/layout/template.h"
#include "host/dataset.h"
#include "host/zrw_report.h"

namespace zrw::app {

// How a column value appears in a layout: texts as they are, whole numbers in decimal, amounts (double
// and decimal columns) in `amountFormat` (a zFormatStr format; when empty, as the runtime writes
// numbers), dates as "dd/mm/yyyy" (with " hh:nn" when they have a time), null as the empty text.
std::string DisplayText(const Variant& value, std::string_view amountFormat);

class ReportFields : public FieldSource {
 public:
  // All must outlive this object; `noRowsParameters` are what parameters the module never set show
  // when there are no rows.
  ReportFields(const TzpqPowerParam& params, TDataSet& rows, std::string title, std::string amountFormat,
               const std::map<std::string, std::string, std::less<>>& noRowsParameters)
      : params_(params),
        rows_(rows),
        title_(std::move(title)),
        amountFormat_(std::move(amountFormat)),
        noRowsParameters_(noRowsParameters) {}

  std::string Text(const TemplateField& field) const override;

 private:
  const TzpqPowerParam& params_;
  TDataSet& rows_;
  std::string title_;
  std::string amountFormat_;
  const std::map<std::string, std::string, std::less<>>& noRowsParameters_;
};

}  // namespace zrw::app
