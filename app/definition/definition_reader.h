// The checks every table of a report definition is read with (the definition's own keys and each
// output format's table): texts, numbers, section lists and templates, each fault raised as
// DefinitionError "<file>:<line>: <reason>.".
#pragma once

#include <toml++/toml.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/layout/template.h"

namespace zrw::app {

// The highest section number a definition may name.
inline constexpr int kMaxSection = 999;

class DefinitionReader {
 public:
  explicit DefinitionReader(std::filesystem::path file) : file_(std::move(file)) {}

  const std::filesystem::path& File() const noexcept { return file_; }

  [[noreturn]] void Fail(const toml::source_region& where, std::string_view reason) const;
  // Refuses the key `name` (dotted) that its table does not know.
  [[noreturn]] void FailUnknownKey(const toml::key& key, std::string_view name) const;

  std::string Text(const toml::node& node, std::string_view key) const;
  const toml::table& Table(const toml::node& node, std::string_view key) const;
  // The node's whole number when it lies from `least` to `most`.
  static std::optional<std::int64_t> NumberWithin(const toml::node& node, std::int64_t least, std::int64_t most);
  int WholeNumber(const toml::node& node, std::string_view key, int least, int most) const;
  bool Boolean(const toml::node& node, std::string_view key) const;
  // A key that names a section ("8"): a number from 1 to kMaxSection, written without leading zeros.
  int SectionNumber(const toml::key& key) const;
  std::set<int> SectionList(const toml::node& node, std::string_view key) const;
  // A section number, or "report_header" or "report_footer" for the report's own bands (their section
  // numbers of the page model).
  int SectionOrBand(const toml::node& node, std::string_view key) const;
  // A list of such.
  std::set<int> SectionOrBandList(const toml::node& node, std::string_view key) const;

  Template ParsedTemplate(const toml::node& node, std::string_view key) const;
  // A template printed in the body, where no page is known yet: `page.` fields belong to the page band.
  Template BodyTemplate(const toml::node& node, std::string_view key) const;
  // A template of parameters only: no row is current when it is rendered, and no page.
  Template ParameterTemplate(const toml::node& node, std::string_view name) const;
  // A template of a page's bands: parameters and page fields.
  Template PageBandTemplate(const toml::node& node, std::string_view name) const;

  // Refuses a total (`total.N.NAME`) of a section that `sections` lacks, in any template read so far.
  void CheckTotals(const std::map<int, Template>& sections) const;

 private:
  struct TotalShown {
    toml::source_region where;
    std::string key;  // the template's
    TemplateField field;
  };

  Template NoRowTemplate(const toml::node& node, std::string_view name, bool onAPage) const;

  std::filesystem::path file_;
  mutable std::vector<TotalShown> totals_;  // every template's totals, checked once the sections are known
};

}  // namespace zrw::app
