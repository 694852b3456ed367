// Telling that the report's query matched no row.
#include "app/print/no_rows_notice.h"

#include <fmt/format.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "app/i18n/messages.h"
#include "runtime/sql_placeholders.h"

namespace zrw::app {

// Tells on standard error which parameter values led to an empty result. It walks the query's
// placeholders, not the parameter list, so a parameter the query does not use is left out.
void SayNoRows(const ReportDefinition& definition, const ParameterValues& parameters) {
  std::vector<std::string> used;
  for (const std::string& placeholder : runtime::QueryPlaceholders(definition.query, runtime::SqlDialect::Sqlite)) {
    const auto bound = std::find_if(parameters.begin(), parameters.end(),
                                    [&](const auto& parameter) { return SameName(parameter.first, placeholder); });
    // With year bound to 2023 and zone unbound, the list reads "year=2023, zone (no value)"; an
    // empty value shows as "year=".
    used.push_back(bound != parameters.end() ? fmt::format("{}={}", bound->first, bound->second)
                                             : Say("{} (no value)", placeholder));
  }
  // Empty only when the query has no placeholders, since each one adds an entry.
  if (used.empty()) {
    std::cerr << Tr("zrw: the report's query returned no row.") << '\n';
  } else {
    std::cerr << Say("zrw: no row matched the report's query with {}.", fmt::join(used, ", ")) << '\n';
  }
}

}  // namespace zrw::app
