// Reading a report definition from TOML, with the file and line of every fault.
#include "app/definition/report_definition.h"

#include <fmt/format.h>
#include <fmt/std.h>
#include <toml++/toml.h>

#include <charconv>

#include "host/exception.h"
#include "host/payroll.h"

namespace zrw::app {
namespace {

constexpr int kMaxSection = 999;
constexpr int kMaxPageLines = 10'000;

class Reader {
 public:
  explicit Reader(std::filesystem::path file) : file_(std::move(file)) {}

  [[noreturn]] void Fail(const toml::source_region& where, std::string_view reason) const {
    throw DefinitionError(fmt::format("{}:{}: {}.", file_.string(), where.begin.line, reason));
  }

  std::string Text(const toml::node& node, std::string_view key) const {
    const auto* text = node.as_string();
    if (text == nullptr) Fail(node.source(), fmt::format("'{}' must be a text", key));
    return text->get();
  }

  // A parameter value: texts as they are; whole numbers and booleans as their text.
  std::string ParameterText(const toml::node& node, std::string_view key) const {
    if (const auto* text = node.as_string()) return text->get();
    if (const auto* number = node.as_integer()) return std::to_string(number->get());
    Fail(node.source(), fmt::format("parameter '{}' must be a text or a whole number", key));
  }

  Template ParsedTemplate(const toml::node& node, std::string_view key) const {
    const std::string text = Text(node, key);
    try {
      return Template::Parse(text);
    } catch (const TemplateError& error) {
      Fail(node.source(), fmt::format("template '{}': {}", key, error.what()));
    }
  }

  int SectionNumber(const toml::key& key) const {
    int number = 0;
    const std::string_view text = key.str();
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end != text.data() + text.size() || number < 1 || number > kMaxSection) {
      Fail(key.source(), fmt::format("section '{}' must be a number from 1 to {}", text, kMaxSection));
    }
    return number;
  }

  const toml::table& Table(const toml::node& node, std::string_view key) const {
    const auto* table = node.as_table();
    if (table == nullptr) Fail(node.source(), fmt::format("'{}' must be a table", key));
    return *table;
  }

  std::set<int> SectionList(const toml::node& node, std::string_view key) const {
    const auto* array = node.as_array();
    if (array == nullptr) Fail(node.source(), fmt::format("'{}' must be a list of section numbers", key));
    std::set<int> sections;
    for (const toml::node& item : *array) {
      const auto* number = item.as_integer();
      if (number == nullptr || number->get() < 1 || number->get() > kMaxSection) {
        Fail(item.source(), fmt::format("'{}' must list section numbers from 1 to {}", key, kMaxSection));
      }
      sections.insert(static_cast<int>(number->get()));
    }
    return sections;
  }

  void ReadPage(const toml::table& page, ReportDefinition& definition) const {
    for (const auto& [key, node] : page) {
      if (key == "lines") {
        const auto* lines = node.as_integer();
        if (lines == nullptr || lines->get() < 1 || lines->get() > kMaxPageLines) {
          Fail(node.source(), fmt::format("'page.lines' must be a whole number from 1 to {}", kMaxPageLines));
        }
        definition.pageLines = static_cast<int>(lines->get());
      } else if (key == "header") {
        definition.pageHeader = ParsedTemplate(node, "page.header");
        definition.pageHeaderLine = static_cast<int>(node.source().begin.line);
      } else if (key == "keep_with_next") {
        definition.keepWithNextSections = SectionList(node, "page.keep_with_next");
      } else {
        Fail(key.source(), fmt::format("unknown key 'page.{}'", key.str()));
      }
    }
  }

  void ReadFormat(const toml::table& format, ReportDefinition& definition) const {
    for (const auto& [key, node] : format) {
      if (key == "amount") {
        definition.amountFormat = AmountFormat(node);
      } else {
        Fail(key.source(), fmt::format("unknown key 'format.{}'", key.str()));
      }
    }
  }

  // A format the runtime accepts: tried on a number, so a bad one fails here and not on the first row.
  std::string AmountFormat(const toml::node& node) const {
    std::string format = Text(node, "format.amount");
    try {
      zFormatStr(format, 0.0);
    } catch (const Exception& error) {
      std::string_view reason = error.Message();
      if (reason.ends_with('.')) reason.remove_suffix(1);
      Fail(node.source(), fmt::format("'format.amount' is no amount format: {}", reason));
    }
    return format;
  }

  void ReadPdf(const toml::table& pdf, ReportDefinition& definition) const {
    for (const auto& [key, node] : pdf) {
      if (key == "bold") {
        definition.boldSections = SectionList(node, "pdf.bold");
      } else if (key == "shaded") {
        definition.shadedSections = SectionList(node, "pdf.shaded");
      } else {
        Fail(key.source(), fmt::format("unknown key 'pdf.{}'", key.str()));
      }
    }
  }

  ReportDefinition Read(const toml::table& root) const {
    ReportDefinition definition;
    definition.file = file_;
    definition.pageHeader = Template::Parse(kDefaultPageHeader);
    const std::filesystem::path folder = file_.parent_path();
    for (const auto& [key, node] : root) {
      if (key == "title") {
        definition.title = Text(node, "title");
      } else if (key == "module") {
        definition.module = Text(node, "module");
      } else if (key == "database") {
        definition.database = folder / Text(node, "database");
      } else if (key == "query") {
        definition.query = Text(node, "query");
      } else if (key == "parameters") {
        for (const auto& [name, value] : Table(node, "parameters")) {
          definition.parameters.emplace_back(std::string(name.str()), ParameterText(value, name.str()));
        }
      } else if (key == "page") {
        ReadPage(Table(node, "page"), definition);
      } else if (key == "sections") {
        for (const auto& [number, text] : Table(node, "sections")) {
          const int section = SectionNumber(number);
          definition.sections.emplace(section,
                                      ParsedTemplate(text, fmt::format("sections.{}", number.str())));
          definition.sectionLines.emplace(section, static_cast<int>(text.source().begin.line));
        }
      } else if (key == "format") {
        ReadFormat(Table(node, "format"), definition);
      } else if (key == "pdf") {
        ReadPdf(Table(node, "pdf"), definition);
      } else {
        Fail(key.source(), fmt::format("unknown key '{}'", key.str()));
      }
    }
    RequireText(definition.module, "module");
    RequireText(definition.query, "query");
    return definition;
  }

 private:
  void RequireText(const std::string& value, std::string_view key) const {
    if (value.empty()) {
      throw DefinitionError(fmt::format("{}: '{}' is missing or empty: the report definition must give it.",
                                        file_.string(), key));
    }
  }

  std::filesystem::path file_;
};

}  // namespace

ReportDefinition LoadReportDefinition(const std::filesystem::path& file) {
  const Reader reader(file);
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    throw DefinitionError(fmt::format("{}: cannot read the report definition: no such file.", file.string()));
  }
  toml::table root;
  try {
    root = toml::parse_file(file.string());
  } catch (const toml::parse_error& failure) {
    if (failure.source().begin.line == 0) {
      throw DefinitionError(
          fmt::format("{}: cannot read the report definition: {}.", file.string(), failure.description()));
    }
    std::string_view reason = failure.description();
    if (reason.ends_with('.')) reason.remove_suffix(1);
    reader.Fail(failure.source(), reason);
  }
  return reader.Read(root);
}

}  // namespace zrw::app
