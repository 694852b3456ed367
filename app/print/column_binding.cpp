// Binding the templates' columns to the query's result.
#include "app/print/column_binding.h"

#include <string>

#include "app/i18n/messages.h"
#include "host/exception.h"
#include "host/field.h"

namespace zrw::app {

// Resolves each column the templates show to its index in the query's result, by handing every
// layout a lookup. A name the result lacks raises Exception with its place in the definition.
void BindColumns(ReportDefinition& definition, TDataSet& rows) {
  const auto binder = [&](std::string_view where, int line) {
    return [&, where, line](std::string_view column) {
      try {
        return rows.FieldByName(column).Index();
      } catch (const Exception&) {
        throw Exception(Say("{}:{}: the {} shows the column '{}', which the report's query does not return.",
                            definition.file.string(), line, where, column));
      }
    };
  };
  definition.pageHeader.BindColumns(binder(Tr("page header"), definition.pageHeaderLine));
  for (auto& [number, layout] : definition.sections) {
    // The lookup keeps only a view of this text, so the string must live until the section's
    // BindColumns returns.
    const std::string where = Say("section {}", number);
    layout.BindColumns(binder(where, definition.sectionLines.at(number)));
  }
  // Settings receive the binder itself and so name the place and line themselves.
  for (auto& [format, settings] : definition.formatSettings) settings->BindColumns(binder);
}

}  // namespace zrw::app
