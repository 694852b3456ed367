// Each parameter's declaration, checked: known keys of the right types, a known type, choices only
// for a choice, and a default that fits.
#include "app/definition/parameter_reader.h"

#include <fmt/format.h>

#include <iterator>

#include "app/definition/report_definition.h"
#include "app/i18n/messages.h"

namespace zrw::app {
namespace {

// Turns the entries of a parameters table into declarations, one short-lived reader per entry,
// which holds the file and the parameter's name for its messages. A bare value becomes a text
// parameter with that default; a table is walked key by key, and its `values` and `default` are
// set aside until the type is known, because they are judged by it. Defaults go through
// NormalValue, the same check that typed values get. The functions after the class read conditions
// and section numbers for other tables. Every refusal goes through FailAt, so the first fault ends
// the reading.
class ParameterReader {
 public:
  ParameterReader(const std::filesystem::path& file, std::string_view name) : file_(file), name_(name) {}

  ParameterDeclaration Read(const toml::node& node) const {
    ParameterDeclaration parameter;
    parameter.name = name_;
    if (const auto* table = node.as_table()) {
      ReadTable(*table, parameter);
    } else {
      // The type stays Text, so the default needs no check against a form: both `pTipo = "1"` and
      // `pTipo = 1` store "1".
      parameter.defaultValue = ValueText(node, "default");
    }
    return parameter;
  }

 private:
  [[noreturn]] void Fail(const toml::node& node, std::string_view reason) const {
    FailAt(file_, node.source(), reason);
  }

  // A value: a text as it is, a whole number as its text.
  std::string ValueText(const toml::node& node, std::string_view key) const {
    if (const auto* text = node.as_string()) return text->get();
    // The number is written anew in decimal, so 0x10 becomes "16". Other TOML types are refused,
    // an unquoted date such as 2026-11-30 among them: dates have to be given as texts.
    if (const auto* number = node.as_integer()) return std::to_string(number->get());
    // The short form has no key of its own and is read under "default", so this message names the
    // parameter alone.
    if (key == "default") Fail(node, Say("parameter '{}' must be a text or a whole number", name_));
    Fail(node, Say("'{}' of parameter '{}' must be a text or a whole number", key, name_));
  }

  std::string Text(const toml::node& node, std::string_view key) const {
    const auto* text = node.as_string();
    if (text == nullptr) Fail(node, Say("'{}' of parameter '{}' must be a text", key, name_));
    return text->get();
  }

  // A list keeps its written order and leaves the meanings empty. A table is walked in toml++'s
  // key order, which compares texts, so "10" comes before "2". The order matters because the first
  // choice serves as the sample when there is no default.
  std::vector<ParameterChoice> Choices(const toml::node& node) const {
    std::vector<ParameterChoice> choices;
    if (const auto* list = node.as_array()) {
      for (const toml::node& item : *list) choices.push_back({ValueText(item, "values"), {}});
    } else if (const auto* meanings = node.as_table()) {
      for (const auto& [value, meaning] : *meanings) {
        choices.push_back({std::string(value.str()), Text(meaning, "values")});
      }
    } else {
      Fail(node,
           Say("'values' of parameter '{}' must be a list of values or a table of value = meaning", name_));
    }
    // With at least one choice guaranteed, the expected form has something to list and SampleValue
    // has a first choice to offer.
    if (choices.empty()) Fail(node, Say("'values' of parameter '{}' is empty", name_));
    // A value is typed as declared, so two that only letter case tells apart would be easily mistyped.
    for (auto first = choices.begin(); first != choices.end(); ++first) {
      // Starting after `first` compares each pair once and never a value with itself. Identical
      // values count as the same name too, so a plain repeat in a list is also refused.
      for (auto second = std::next(first); second != choices.end(); ++second) {
        if (!SameName(first->value, second->value)) continue;
        Fail(node, Say("'values' of parameter '{}' has '{}' and '{}', which differ only in letter case; give values "
                       "that differ in more",
                       name_, first->value, second->value));
      }
    }
    return choices;
  }

  void ReadTable(const toml::table& table, ParameterDeclaration& parameter) const {
    // toml++ walks a table in key order, so "default" is met before "type" and "values" wherever
    // they stand in the file. Both nodes are therefore only remembered in the loop and read after
    // it.
    const toml::node* defaultNode = nullptr;
    const toml::node* valuesNode = nullptr;
    for (const auto& [key, node] : table) {
      if (key == "type") {
        const std::string type = Text(node, "type");
        const auto known = TypeNamed(type);
        if (!known) {
          Fail(node, Say("unknown type '{}' of parameter '{}': give text, integer, choice, month or date",
                         type, name_));
        }
        parameter.type = *known;
      } else if (key == "default") {
        defaultNode = &node;
      } else if (key == "values") {
        valuesNode = &node;
      } else if (key == "label") {
        parameter.label = Text(node, "label");
      } else if (key == "description") {
        parameter.description = Text(node, "description");
      } else if (key == "required") {
        const auto* required = node.as_boolean();
        // Only a TOML boolean is taken; the text "true" is refused.
        if (required == nullptr) Fail(node, Say("'required' of parameter '{}' must be true or false", name_));
        parameter.required = required->get();
      } else {
        // Points at the key and not at its value, since the name is what is wrong.
        FailAt(file_, key.source(), Say("unknown key 'parameters.{}.{}'", name_, key.str()));
      }
    }
    if (valuesNode != nullptr) {
      // A parameter without `type` is still Text at this point, so giving `values` alone ends
      // here, and the message names the line to add.
      if (parameter.type != ParameterType::Choice) {
        Fail(*valuesNode,
             Say("parameter '{}' gives 'values', which only a choice takes: add type = \"choice\"", name_));
      }
      parameter.choices = Choices(*valuesNode);
    } else if (parameter.type == ParameterType::Choice) {
      FailAt(file_, table.source(), Say("the choice '{}' lists no 'values'", name_));
    }
    // Has to follow the choices: NormalChoice compares the default with parameter.choices, and an
    // empty list would refuse every default.
    if (defaultNode != nullptr) parameter.defaultValue = CheckedDefault(*defaultNode, parameter);
  }

  // Stores the normal form and not the text as written: for a month, "1/2026" is kept as
  // "01/2026". A misfit is reported at the default's own line, with the error's text completing
  // "is not ...".
  std::string CheckedDefault(const toml::node& node, const ParameterDeclaration& parameter) const {
    const std::string value = ValueText(node, "default");
    try {
      return NormalValue(parameter, value);
    } catch (const ParameterValueError& error) {
      Fail(node, Say("the default '{}' of parameter '{}' is not {}", value, name_, error.what()));
    }
  }

  // A reference, so the path must outlive the reader; ReadParameters uses each reader within a
  // single statement.
  const std::filesystem::path& file_;
  std::string name_;
};

}  // namespace

// The full stop is added here, so reasons are passed without one. Only the line where the region
// begins is named, not the column.
void FailAt(const std::filesystem::path& file, const toml::source_region& where, std::string_view reason) {
  throw DefinitionError(fmt::format("{}:{}: {}.", file.string(), where.begin.line, reason));
}

// Values must be texts, with no conversion from whole numbers as defaults have: `pTipo = 1` is
// refused. The names are returned as written and are not compared with the declared parameters
// here.
std::vector<std::pair<std::string, std::string>> ReadConditions(const toml::node& node, std::string_view key,
                                                                const std::filesystem::path& file) {
  const auto* table = node.as_table();
  if (table == nullptr) FailAt(file, node.source(), Say("'{}' must be a table of parameter = value", key));
  std::vector<std::pair<std::string, std::string>> conditions;
  for (const auto& [name, value] : *table) {
    const auto* text = value.as_string();
    if (text == nullptr) FailAt(file, value.source(), Say("'{}.{}' must be a text", key, name.str()));
    conditions.emplace_back(std::string(name.str()), text->get());
  }
  return conditions;
}

// The range is tested on the 64-bit number, so the cast to int cannot cut anything off. A float
// such as 8.0 is refused as well, because as_integer takes integers alone.
int SectionNumberAt(const std::filesystem::path& file, const toml::node& node, std::string_view key) {
  const auto* number = node.as_integer();
  if (number == nullptr || number->get() < 1 || number->get() > kMaxSection) {
    FailAt(file, node.source(), Say("'{}' must be a section number from 1 to {}", key, kMaxSection));
  }
  return static_cast<int>(number->get());
}

std::vector<ParameterDeclaration> ReadParameters(const toml::table& table,
                                                 const std::filesystem::path& file) {
  std::vector<ParameterDeclaration> parameters;
  // The key becomes the parameter's name with its letter case kept, which later matters to
  // FindParameter.
  for (const auto& [name, node] : table) parameters.push_back(ParameterReader(file, name.str()).Read(node));
  return parameters;
}

}  // namespace zrw::app
