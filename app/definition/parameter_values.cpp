// Matching the command line's values to the declarations.
#include "app/definition/parameter_values.h"

#include <fmt/format.h>

#include <functional>
#include <optional>

#include "app/definition/closest_name.h"
#include "app/i18n/messages.h"

namespace zrw::app {
namespace {

// Lays the values given for a run over the declared defaults and reports what does not fit.
// CheckedValues does the matching for both public functions and leaves each refusal to a set of
// handlers. RunParameterValues passes handlers that throw, so the first refusal ends the run with
// advice for the command line; ParameterProblems passes handlers that write messages down and
// return, so the checking goes on to the end. Given values are checked first, and parameters still
// lacking a value are looked for afterwards.
std::string ListCommand(const ReportDefinition& definition) {
  return fmt::format("zrw params {}", definition.file.string());
}

// Tries the most helpful answer first: a similar name with the whole option to type, then the
// remark that the report takes no parameters, then the list of names. The typed value is repeated
// in the advice, so the corrected option can be copied as it stands.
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

// What a caller does with each kind of refusal: the command line raises the first, a form collects
// them all.
struct RefusalHandlers {
  // Gets the name as typed, because there is no declaration to pass. A handler may throw or
  // return; after a return the checking continues with the next value.
  std::function<void(const std::string& name, const std::string& value)> unknown;
  // The declarations handed to this handler and to `missing` are elements of definition.parameters
  // itself, not copies; ParameterProblems relies on that to find their index.
  std::function<void(const ParameterDeclaration&, const std::string& value, const ParameterValueError&)> misfit;
  std::function<void(const ParameterDeclaration&)> missing;
};

ParameterValues CheckedValues(const ReportDefinition& definition, const ParameterValues& given,
                              const RefusalHandlers& refuse) {
  // One slot per declaration, in the same order, starting with its default. A slot stays empty
  // when there is neither a default nor an accepted value.
  std::vector<std::optional<std::string>> values;
  for (const ParameterDeclaration& parameter : definition.parameters)
    values.push_back(parameter.defaultValue);
  std::vector<bool> refused(values.size(), false);
  for (const auto& [name, value] : given) {
    const ParameterDeclaration* declared = FindParameter(definition.parameters, name);
    if (declared == nullptr) {
      refuse.unknown(name, value);
      continue;
    }
    // FindParameter returned a pointer into this same vector, so the difference is the index
    // shared by `values` and `refused`.
    const auto index = static_cast<std::size_t>(declared - definition.parameters.data());
    try {
      // When NormalValue throws, the slot keeps what it had. A name given twice ends with its last
      // fitting value: "1" and then "2" leaves "2".
      values[index] = NormalValue(*declared, value);
      refused[index] = false;
    } catch (const ParameterValueError& error) {
      refuse.misfit(*declared, value, error);
      // Marks the slot because it may still hold the default, which must not silently stand in for
      // the refused value.
      refused[index] = true;
    }
  }
  ParameterValues run;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const ParameterDeclaration& parameter = definition.parameters[i];
    // A refused parameter is left out of the result and is not reported as missing as well, so one
    // mistake does not bring two complaints.
    if (refused[i]) continue;
    if (values[i]) {
      run.emplace_back(parameter.name, *values[i]);
    } else if (parameter.required) {
      // `required` matters only without a default or a given value. An optional parameter in the
      // same position is simply absent from the result, not passed as an empty text.
      refuse.missing(parameter);
    }
  }
  return run;
}

}  // namespace

// Returns only when nothing was refused, with the values in the declared order and not in the
// order given.
ParameterValues RunParameterValues(const ReportDefinition& definition, const ParameterValues& given) {
  return CheckedValues(
      definition, given,
      {.unknown = [&](const std::string& name, const std::string& value) { UnknownParameter(definition, name, value); },
       .misfit =
           [](const ParameterDeclaration& parameter, const std::string& value, const ParameterValueError& error) {
             // For a parameter pMes of type month without a default, the value 13/2026 gives the
             // advice to type --param pMes=11/2026.
             throw ParameterError(Say("--param {0}={1}: '{1}' is not {2}. Type, for example, --param {0}={3}.",
                                      parameter.name, value, error.what(), error.Example(parameter)));
           },
       .missing =
           [](const ParameterDeclaration& parameter) {
             // The label alone would not do here: the option is typed with the parameter's name,
             // so both are shown.
             const std::string what = parameter.label.empty()
                                          ? parameter.name
                                          : fmt::format("{} ({})", parameter.name, parameter.label);
             throw ParameterError(Say("The report needs a value for {0}: give --param {1}={2}.", what,
                                      parameter.name, SampleValue(parameter)));
           }});
}

// Returns pairs of name and message, not of name and value; an empty result means that nothing was
// refused. Unknown names come first, in the order given, then the declared parameters in their own
// order.
ParameterValues ParameterProblems(const ReportDefinition& definition, const ParameterValues& given) {
  ParameterValues unknown;
  std::vector<std::optional<std::string>> problems(definition.parameters.size());
  // Finds the slot from the declaration's address, so it must be called with an element of
  // definition.parameters; a copy would give a meaningless index.
  const auto at = [&](const ParameterDeclaration& parameter) -> std::optional<std::string>& {
    return problems[static_cast<std::size_t>(&parameter - definition.parameters.data())];
  };
  // The accepted values are dropped: this call is made for what its handlers record.
  CheckedValues(definition, given,
                {.unknown =
                     [&](const std::string& name, const std::string&) {
                       unknown.emplace_back(name, Say("The report has no parameter '{}'.", name));
                     },
                 .misfit =
                     [&](const ParameterDeclaration& parameter, const std::string& value,
                         const ParameterValueError& error) {
                       at(parameter) = Say("'{0}' is not {1}; type, for example, {2}.", value, error.what(),
                                           error.Example(parameter));
                     },
                 .missing =
                     [&](const ParameterDeclaration& parameter) {
                       at(parameter) =
                           Say("The report needs a value here; type, for example, {}.", SampleValue(parameter));
                     }});
  ParameterValues all = std::move(unknown);
  for (std::size_t i = 0; i < problems.size(); ++i) {
    if (problems[i]) all.emplace_back(definition.parameters[i].name, *problems[i]);
  }
  return all;
}

}  // namespace zrw::app
