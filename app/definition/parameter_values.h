// The report parameters of one run: the definition's defaults with the command line's values over
// them, every value checked against its declaration and put in the form the module reads.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/definition/report_definition.h"

namespace zrw::app {

// A --param that the definition does not take, a value that does not fit, or a required parameter
// left without a value: bad usage, refused before anything runs. The message names the parameter, the
// value and the expected form, and says what to type instead.
class ParameterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using ParameterValues = std::vector<std::pair<std::string, std::string>>;

// The values of the run, by name in the definition's order (a parameter without default and not given
// has none); `given` are NAME=VALUE in the order typed, a later one replacing an earlier one. Raises
// ParameterError.
ParameterValues RunParameterValues(const ReportDefinition& definition, const ParameterValues& given);

// The same checks for a form (zrw serve), each refusal said beside its field rather than as a --param:
// by name, the message of every given name the report lacks, every value that does not fit and every
// required parameter left without a value, the unknown names first, then in the definition's order;
// empty when RunParameterValues would accept `given`.
ParameterValues ParameterProblems(const ReportDefinition& definition, const ParameterValues& given);

}  // namespace zrw::app
