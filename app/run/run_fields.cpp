// The run's own fields and the totals of printed values.
#include "app/run/run_fields.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "app/layout/amount_text.h"
#include "app/i18n/messages.h"
#include "host/payroll.h"

namespace zrw::app {
namespace {

void ForEachTemplate(const ReportDefinition& definition, const std::function<void(const Template&)>& visit) {
  visit(definition.pageHeader);
  // The optional templates are visited only when the definition has them. A template missed here
  // would have its total fields unknown to RunFields, and they would show as empty text.
  for (const auto* optional : {&definition.pageHeadings, &definition.pageFooter, &definition.reportHeader,
                               &definition.reportFooter, &definition.noRows}) {
    if (*optional) visit(**optional);
  }
  for (const auto& [number, layout] : definition.sections) visit(layout);
}

const std::string& Label(const ReportDefinition& definition, const std::string& name) {
  const ParameterDeclaration* declared = FindParameter(definition.parameters, name);
  // This can return `name` itself, so the argument must live as long as the result is used.
  return declared != nullptr ? ShownName(*declared) : name;
}

}  // namespace

std::chrono::system_clock::time_point RunMoment() {
  // The test for an empty value is needed because strtoll reads an empty text as 0 and would date
  // the run to 1970.
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
    char* end = nullptr;
    const long long seconds = std::strtoll(epoch, &end, 10);
    // A negative number or one followed by other characters is passed over and the clock is used.
    if (*end == '\0' && seconds >= 0) return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
  }
  return std::chrono::system_clock::now();
}

RunFields::RunFields(const FieldSource& report, const ReportDefinition& definition,
                     const ParameterValues& parameters, std::chrono::system_clock::time_point ranAt)
    : report_(report), definition_(definition), parameters_(parameters) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(ranAt);
  std::tm local{};
  // The date and time are local, so the same SOURCE_DATE_EPOCH can show differently under another
  // time zone.
  localtime_r(&seconds, &local);
  date_ = fmt::format("{:02}/{:02}/{:04}", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
  time_ = fmt::format("{:02}:{:02}", local.tm_hour, local.tm_min);
  ForEachTemplate(definition, [&](const Template& layout) {
    layout.ForEachField([&](const TemplateField& field) {
      // The sums to keep are fixed here, from the fields the templates use. A total named in
      // several templates has one entry, as try_emplace leaves an existing one alone.
      if (field.kind == FieldSourceKind::Total) totals_.try_emplace({field.section, field.name});
    });
  });
}

std::string RunFields::Text(const TemplateField& field) const {
  switch (field.kind) {
    case FieldSourceKind::RunDate:
      return date_;
    case FieldSourceKind::RunTime:
      return time_;
    case FieldSourceKind::RunParameters: {
      std::vector<std::string> used;
      for (const auto& [name, value] : parameters_) used.push_back(fmt::format("{}: {}", Label(definition_, name), value));
      return fmt::format("{}", fmt::join(used, "; "));
    }
    case FieldSourceKind::Total: {
      const auto found = totals_.find({field.section, field.name});
      if (found == totals_.end()) return {};
      const Sum& sum = found->second;
      if (!sum.added) return NothingAdded(field.section, field.name);
      // The sum is held as whole units of its finest decimal: 123456 units with 2 decimals is
      // 1234.56. Only this last step, for display, goes through floating point.
      const double value = static_cast<double>(sum.units) / std::pow(10.0, sum.decimals);
      // Whole numbers (counts) stay whole; amounts are written as the report writes them.
      if (sum.decimals == 0) return fmt::format("{}", sum.units);
      return definition_.amountFormat.empty() ? fmt::format("{:.{}f}", value, sum.decimals)
                                              : zFormatStr(definition_.amountFormat, value);
    }
    default:
      return report_.Text(field);
  }
}

void RunFields::Print(int section) {
  for (auto& [key, sum] : totals_) {
    if (key.first != section) continue;
    TemplateField parameter;
    parameter.name = key.second;
    // The amount is read back from the text the report shows, so the total agrees with the printed
    // figures, rounding included. It must be read during the print, while the parameter still has
    // this section's value.
    const auto amount = ReadAmountText(report_.Text(parameter), definition_.amountFormat);
    // A text that is not an amount adds nothing and does not set `added`, so a total that met only
    // such texts still shows its zero.
    if (!amount) continue;
    // The same amount printed with more decimals than so far: the sum moves to its finer unit.
    while (sum.decimals < amount->decimals) {
      // For example, 12.50 is held as 1250 with 2 decimals; when 0.125 arrives the sum becomes
      // 12500 with 3 decimals, and adding 125 gives 12625, which is 12.625.
      sum.units *= 10;
      ++sum.decimals;
    }
    std::int64_t units = amount->units;
    // The other way round, a coarser amount is scaled up to the sum's unit: 7 without decimals
    // counts as 700 in a sum with 2.
    for (int decimals = amount->decimals; decimals < sum.decimals; ++decimals) units *= 10;
    sum.units += units;
    sum.added = true;
  }
}

// Nothing printed tells whether the field is an amount or a count, but its section's reconciliation
// declares it: a month without rows then shows "0,00" where a month with rows shows amounts.
std::string RunFields::NothingAdded(int section, const std::string& name) const {
  for (const Reconciliation& reconciliation : definition_.reconciliations) {
    if (reconciliation.section != section) continue;
    for (const ReconciledField& reconciled : reconciliation.fields) {
      // All three must hold for the formatted zero; a field of another kind, an undeclared one or
      // a definition without an amount format gets the plain "0".
      if (reconciled.name == name && reconciled.kind == ReconciledKind::Amount && !definition_.amountFormat.empty()) {
        return zFormatStr(definition_.amountFormat, 0.0);
      }
    }
  }
  return "0";
}

}  // namespace zrw::app
