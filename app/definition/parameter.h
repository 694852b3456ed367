// A report parameter as the definition declares it: its type, default, allowed values and the words a
// user reads. The module reads every parameter as a text; the declaration says which texts fit, so the
// host refuses a misfit before anything runs instead of letting the module read it as something else.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zrw::app {

enum class ParameterType {
  Text,     // any text
  Integer,  // a whole number of 32 bits
  Choice,   // one of the declared values
  Month,    // mm/yyyy
  Date,     // dd/mm/yyyy
};

struct ParameterChoice {
  std::string value;
  std::string meaning;  // what choosing it does; may be empty
};

struct ParameterDeclaration {
  std::string name;
  ParameterType type = ParameterType::Text;
  std::optional<std::string> defaultValue;  // in normal form
  std::vector<ParameterChoice> choices;     // for ParameterType::Choice, in the declared order
  std::string label;
  std::string description;
  bool required = false;
};

// A value that does not fit its declaration; the message is the expected form ("a month as mm/yyyy"),
// and the example, when given, the value meant (a choice as it is spelt).
class ParameterValueError : public std::runtime_error {
 public:
  explicit ParameterValueError(const std::string& expected, std::string example = {})
      : std::runtime_error(expected), example_(std::move(example)) {}

  // The value to give as an example: the one meant, else `parameter`'s sample.
  std::string Example(const ParameterDeclaration& parameter) const;

 private:
  std::string example_;
};

// Whether two parameter names are the same for the report: ignoring letter case, as the runtime's
// parameters and fields match their names.
bool SameName(std::string_view a, std::string_view b);

// The declaration of the parameter `name` (spelt as declared) among `parameters`; null when none.
const ParameterDeclaration* FindParameter(const std::vector<ParameterDeclaration>& parameters,
                                          std::string_view name);

// A parameter's name as a user reads it: its label, else its name.
const std::string& ShownName(const ParameterDeclaration& parameter);

// The type's name in definitions ("month"), and the type of such a name.
std::string_view TypeName(ParameterType type);
std::optional<ParameterType> TypeNamed(std::string_view name);

// `value` in the form the module reads (a month "1/2026" becomes "01/2026", an integer "+07" "7", a
// choice its declared spelling); raises ParameterValueError when it does not fit.
std::string NormalValue(const ParameterDeclaration& parameter, std::string_view value);

// The expected form in the user's language: "a month as mm/yyyy", "one of 1 (…) or 2 (…)", …
std::string ExpectedForm(const ParameterDeclaration& parameter);

// A value that fits, to show in advice: the default, else the first choice or a sample of the type.
std::string SampleValue(const ParameterDeclaration& parameter);

}  // namespace zrw::app
