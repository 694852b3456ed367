// Matching the command line's values to the declarations.
#include "app/definition/parameter_values.h"

#include <fmt/format.h>

#include "app/definition/closest_name.h"
#include "app/i18n/messages.h"

namespace zrw::app {
namespace {

std::string ListCommand(const ReportDefinition& definition) {
  return fmt::format("zrw params {}", definition.file.string());
}

[[noreturn]] void UnknownParameter(const ReportDefinition& definition, const std::string& name,
                                   const std::string& value) {
  std::vector<std::string> names;
  for (const ParameterDeclaration& parameter : definition.parameters) names.push_back(parameter.name);
  if (const std::optional<std::string> closest = ClosestName(name, names)) {
    throw ParameterError(
        Say("--param {0}={1}: the report has no parameter '{0}'; did you mean '{2}'? "
            "Type --param {2}={1} ('{3}' lists the parameters).",
            name, value, *closest, ListCommand(definition)));
  }
  if (names.empty()) {
    throw ParameterError(
        Say("--param {0}={1}: the report takes no parameters; leave out --param.", name, value));
  }
  throw ParameterError(
      Say("--param {0}={1}: the report has no parameter '{0}'; it takes {2} ('{3}' lists them).", name, value,
          fmt::join(names, ", "), ListCommand(definition)));
}

std::string CheckedValue(const ParameterDeclaration& parameter, const std::string& value) {
  try {
    return NormalValue(parameter, value);
  } catch (const ParameterValueError& error) {
    throw ParameterError(Say("--param {0}={1}: '{1}' is not {2}. Type, for example, --param {0}={3}.",
                             parameter.name, value, error.what(), SampleValue(parameter)));
  }
}

}  // namespace

ParameterValues RunParameterValues(const ReportDefinition& definition, const ParameterValues& given) {
  std::vector<std::optional<std::string>> values;
  for (const ParameterDeclaration& parameter : definition.parameters)
    values.push_back(parameter.defaultValue);
  for (const auto& [name, value] : given) {
    const ParameterDeclaration* declared = FindParameter(definition.parameters, name);
    if (declared == nullptr) UnknownParameter(definition, name, value);
    values[declared - definition.parameters.data()] = CheckedValue(*declared, value);
  }
  ParameterValues run;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const ParameterDeclaration& parameter = definition.parameters[i];
    if (values[i]) {
      run.emplace_back(parameter.name, *values[i]);
    } else if (parameter.required) {
      const std::string what =
          parameter.label.empty() ? parameter.name : fmt::format("{} ({})", parameter.name, parameter.label);
      throw ParameterError(Say("The report needs a value for {0}: give --param {1}={2}.", what,
                               parameter.name, SampleValue(parameter)));
    }
  }
  return run;
}

}  // namespace zrw::app
