// Listing a definition's parameters.
#include "app/params_command.h"

#include <fmt/format.h>

#include "app/definition/report_definition.h"
#include "app/i18n/messages.h"
#include "app/output/output_formats.h"

namespace zrw::app {
namespace {

// The widest value of the choices, so their meanings line up.
std::size_t ValueWidth(const ParameterDeclaration& parameter) {
  // Measured as shown on screen, not in bytes, so accented values line up too. Without choices it
  // is 0.
  std::size_t width = 0;
  for (const ParameterChoice& choice : parameter.choices) width = std::max(width, DisplayWidth(choice.value));
  return width;
}

void WriteParameter(const ParameterDeclaration& parameter, std::ostream& out) {
  out << parameter.name;
  if (!parameter.label.empty()) out << " - " << parameter.label;
  out << '\n';
  // A choice shows its values below; a text takes anything.
  if (parameter.type == ParameterType::Text || parameter.type == ParameterType::Choice) {
    out << Say("  type:     {}", TypeName(parameter.type)) << '\n';
  } else {
    out << Say("  type:     {} ({})", TypeName(parameter.type), ExpectedForm(parameter)) << '\n';
  }
  if (parameter.defaultValue) {
    // A default that is set but empty is shown as such, to tell it from having no default, which
    // the branches below handle.
    out << Say("  default:  {}", parameter.defaultValue->empty() ? Tr("(empty)") : *parameter.defaultValue)
        << '\n';
  } else if (parameter.required) {
    out << Tr("  required: give it with --param") << '\n';
  } else {
    out << Tr("  default:  (none)") << '\n';
  }
  const std::size_t width = ValueWidth(parameter);
  bool first = true;
  for (const ParameterChoice& choice : parameter.choices) {
    // Only the first choice carries the heading; the others get blanks of the same width, so the
    // values stand in one column.
    const std::string heading = first ? Tr("  values:") : std::string();
    // With a widest value of 3, the value "A" is padded to 3 and followed by two spaces, so its
    // meaning starts 5 places after the value does.
    std::string line = fmt::format("{:<12}{:<{}}  {}", heading, choice.value, width, choice.meaning);
    // A choice without a meaning would end in padding. If the line is all spaces, npos + 1 wraps
    // to 0 and the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
    first = false;
  }
  if (!parameter.description.empty()) out << "  " << parameter.description << '\n';
}

}  // namespace

void RunParams(const std::filesystem::path& file, std::ostream& out) {
  const ReportDefinition definition = LoadReportDefinition(file, FormatTables());
  if (definition.parameters.empty()) {
    out << Say("{} takes no parameters.", file.string()) << '\n';
    return;
  }
  out << Say("Parameters of {} (give each as --param NAME=VALUE):", file.string()) << "\n\n";
  for (std::size_t i = 0; i < definition.parameters.size(); ++i) {
    // The blank line goes between parameters, so none follows the last.
    if (i != 0) out << '\n';
    WriteParameter(definition.parameters[i], out);
  }
}

}  // namespace zrw::app
