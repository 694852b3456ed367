// The checks of a definition's values, shared by the tables that read them.
#include "app/definition/definition_reader.h"

#include <charconv>
#include <string>

#include "app/definition/parameter_reader.h"
#include "app/i18n/messages.h"
#include "app/layout/page_model.h"

namespace zrw::app {

// The checks below use a value right after the test that calls Fail, without a branch of their
// own, so this call must not return.
void DefinitionReader::Fail(const toml::source_region& where, std::string_view reason) const {
  FailAt(file_, where, reason);
}

void DefinitionReader::FailUnknownKey(const toml::key& key, std::string_view name) const {
  Fail(key.source(), Say("unknown key '{}'", name));
}

std::string DefinitionReader::Text(const toml::node& node, std::string_view key) const {
  const auto* text = node.as_string();
  if (text == nullptr) Fail(node.source(), Say("'{}' must be a text", key));
  return text->get();
}

const toml::table& DefinitionReader::Table(const toml::node& node, std::string_view key) const {
  const auto* table = node.as_table();
  if (table == nullptr) Fail(node.source(), Say("'{}' must be a table", key));
  return *table;
}

// Gives nothing both for a node that is no integer (3.0 is a float in TOML) and for a number out
// of range, leaving the failure to the caller. SectionOrBand depends on this to try a band's name
// next.
std::optional<std::int64_t> DefinitionReader::NumberWithin(const toml::node& node, std::int64_t least,
                                                           std::int64_t most) {
  const auto* number = node.as_integer();
  if (number == nullptr || number->get() < least || number->get() > most) return std::nullopt;
  return number->get();
}

int DefinitionReader::WholeNumber(const toml::node& node, std::string_view key, int least, int most) const {
  const auto number = NumberWithin(node, least, most);
  if (!number) Fail(node.source(), Say("'{}' must be a whole number from {} to {}", key, least, most));
  // The range was checked on the 64-bit value against int bounds, so the narrowing cannot change
  // the number.
  return static_cast<int>(*number);
}

bool DefinitionReader::Boolean(const toml::node& node, std::string_view key) const {
  const auto* value = node.as_boolean();
  if (value == nullptr) Fail(node.source(), Say("'{}' must be true or false", key));
  return value->get();
}

// TOML keys are texts, so the section number is parsed from the key. from_chars must consume the
// whole text: "3a" stops early, "+3" and an empty key do not parse, and a number too large for int
// sets the error. "08" does parse, as 8, and is refused by the comparison with its canonical form.
int DefinitionReader::SectionNumber(const toml::key& key) const {
  int number = 0;
  const std::string_view text = key.str();
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc{} || end != text.data() + text.size() || number < 1 || number > kMaxSection) {
    Fail(key.source(), Say("section '{}' must be a number from 1 to {}", text, kMaxSection));
  }
  // "08" and "8" would be two keys for one section, the one silently taking the other's place.
  if (text != std::to_string(number)) {
    Fail(key.source(), Say("section '{}' must be written {}, without leading zeros", text, number));
  }
  return number;
}

std::set<int> DefinitionReader::SectionList(const toml::node& node, std::string_view key) const {
  const auto* array = node.as_array();
  if (array == nullptr) Fail(node.source(), Say("'{}' must be a list of section numbers", key));
  // The set drops duplicates and sorts: [3, 1, 3] gives 1 and 3. An empty list is accepted and
  // gives an empty set.
  std::set<int> sections;
  for (const toml::node& item : *array) {
    const auto number = NumberWithin(item, 1, kMaxSection);
    if (!number) Fail(item.source(), Say("'{}' must list section numbers from 1 to {}", key, kMaxSection));
    sections.insert(static_cast<int>(*number));
  }
  return sections;
}

int DefinitionReader::SectionOrBand(const toml::node& node, std::string_view key) const {
  if (const auto number = NumberWithin(node, 1, kMaxSection)) return static_cast<int>(*number);
  // For a node that is not a text this is empty and equals neither name, so a number out of range,
  // a boolean or an unknown name all end in the same message.
  const std::optional<std::string_view> name = node.value<std::string_view>();
  if (name == "report_header") return kReportHeaderSection;
  if (name == "report_footer") return kReportFooterSection;
  Fail(node.source(), Say("'{}' must name a section number from 1 to {}, report_header or report_footer", key,
                          kMaxSection));
}

std::set<int> DefinitionReader::SectionOrBandList(const toml::node& node, std::string_view key) const {
  const auto* array = node.as_array();
  if (array == nullptr) Fail(node.source(), Say("'{}' must be a list of section numbers", key));
  std::set<int> sections;
  // Each item is checked by SectionOrBand, so a list may mix numbers and band names; a failure
  // points at the item, not at the list.
  for (const toml::node& item : *array) sections.insert(SectionOrBand(item, key));
  return sections;
}

// Parses the template and notes each total it shows in totals_, with its place and key. Whether
// the total's section exists is not decided here but in CheckTotals, against the definition's
// sections. The other template readers go through this method, so their totals are noted as well.
Template DefinitionReader::ParsedTemplate(const toml::node& node, std::string_view key) const {
  const std::string text = Text(node, key);
  try {
    Template parsed = Template::Parse(text);
    parsed.ForEachField([&](const TemplateField& field) {
      if (field.kind == FieldSourceKind::Total) totals_.push_back({node.source(), std::string(key), field});
    });
    return parsed;
  } catch (const TemplateError& error) {
    Fail(node.source(), Say("template '{}': {}", key, error.what()));
  }
}

// Call this only after the templates have been read and the sections are complete: a total noted
// later is not checked, and a section added later would be reported as absent. With sections 1 and
// 2, a noted total of section 3 fails at the template that shows it. The first such total ends the
// check.
void DefinitionReader::CheckTotals(const std::map<int, Template>& sections) const {
  for (const TotalShown& total : totals_) {
    if (sections.contains(total.field.section)) continue;
    Fail(total.where, Say("template '{}' shows '{}', but the definition has no section {}", total.key,
                          FieldName(total.field), total.field.section));
  }
}

Template DefinitionReader::BodyTemplate(const toml::node& node, std::string_view key) const {
  Template parsed = ParsedTemplate(node, key);
  // Row values and totals pass; only the page number and the page count are refused, as the
  // template is not the page header's.
  parsed.ForEachField([&](const TemplateField& field) {
    if (field.kind == FieldSourceKind::PageNumber || field.kind == FieldSourceKind::PageCount) {
      Fail(node.source(), Say("template '{}' shows '{}', which only the page header ('page.header') can show",
                              key, FieldName(field)));
    }
  });
  return parsed;
}

// No row's values (none is current when it is printed), and page fields only in a page's band.
Template DefinitionReader::NoRowTemplate(const toml::node& node, std::string_view name, bool onAPage) const {
  Template layout = ParsedTemplate(node, name);
  layout.ForEachField([&](const TemplateField& field) {
    // A column is refused whatever onAPage says; the page number and page count are refused only
    // when it is false. Totals pass here and are left to CheckTotals.
    if (field.kind == FieldSourceKind::Column || (!onAPage && (field.kind == FieldSourceKind::PageNumber ||
                                                               field.kind == FieldSourceKind::PageCount))) {
      Fail(node.source(), Say("'{}' may show no row's values, and page fields only in the page's bands", name));
    }
  });
  return layout;
}

// For texts outside the page's bands: page fields are refused along with row values.
Template DefinitionReader::ParameterTemplate(const toml::node& node, std::string_view name) const {
  return NoRowTemplate(node, name, false);
}

// Differs from ParameterTemplate only in letting the page number and page count through.
Template DefinitionReader::PageBandTemplate(const toml::node& node, std::string_view name) const {
  return NoRowTemplate(node, name, true);
}

}  // namespace zrw::app
