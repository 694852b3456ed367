// The report definition: a TOML file naming the report's module, database, query, parameters and
// layout.
//
//   title = "..."            module = "NAME"  (libNAME.so beside zrw, or a path)
//   description = "..."      what the report is for, in a sentence or two
//   language = "pt-BR"       the language of the report's own texts
//   database = "demo.sqlite" (relative to the definition)     query = "select ... :pNAME"
//   [parameters]  NAME = "text"                 a parameter's default (see parameter_reader.h for
//                                               declared types, labels and choices)
//   no_rows = "..."                             the template printed when the query returns no row
//   [page]        lines = 60                    body lines per page
//                 header = "..."                the page band template (several lines)
//                 keep_with_next = [N, ...]     sections whose lines never stand last on a page
//                 headings = "..."  headings_for = [N, ...]   column headings under the band, on the
//                                               pages holding a line of those sections
//                 continued = N  continued_mark = "..."  the heading section repeated, marked, on a
//                                               page the host starts inside a group
//                 continued_closed_by = [N, ...]   the groups' footers: each closes the innermost group
//                 width = 132                   the widest line: a longer one is wrapped at a blank
//                 orientation = "portrait"      the sheet the PDF and the HTML print put a page on
//                 footer = "..."  report_header = "..."  report_footer = "..."   the page's last lines,
//                                               and the report's first and last
//   [format]      amount = "..."                the zFormatStr format of amount columns
//   [sections]    N = "..."                     section number = template (several lines)
//   [[reconcile]] section, when, keys, amounts, counts   printed figures the database must confirm
//                                               (see reconciliation.h)
//   [[variant]]   when = { NAME = "value" }  sections = { N = "..." }   sections laid out otherwise
//                                               while parameters have those values
//   [pdf], [xlsx] an output format's settings, read by the format (app/output/pdf_format.h, ...)
//
// Reading checks everything that can be checked without the data: the TOML syntax, the keys and their
// types, every template's syntax, the parameters' declarations and defaults, and that every
// placeholder of the query names a declared parameter.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/definition/format_settings.h"
#include "app/definition/page_orientation.h"
#include "app/definition/parameter.h"
#include "app/definition/reconciliation.h"
#include "app/layout/template.h"

namespace zrw::app {

// Sections laid out otherwise while the run's parameters have the values of `when` (after their normal
// form): the report's own words under one option, say.
struct SectionVariant {
  int line = 0;  // where the entry is in the file
  std::vector<std::pair<std::string, std::string>> when;
  std::map<int, Template> sections;
  std::map<int, int> sectionLines;
};

// A definition that cannot be read; the message is "<file>:<line>: <reason>." (without a line when the
// fault has no place in the file, as a missing file or key).
class DefinitionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FormatTable;  // format_table.h

struct ReportDefinition {
  std::filesystem::path file;
  std::string title;
  std::string description;  // what the report is for, as zrw serve's catalogue shows it
  std::string language;  // the report's own texts' language tag ("pt-BR"); empty when not declared
  std::string module;
  // A SQLite file resolved against the definition's folder, or a PostgreSQL URI as given; empty when
  // not given.
  std::filesystem::path database;
  std::optional<std::chrono::seconds> statementTimeout;
  std::string query;
  int queryLine = 0;
  std::vector<ParameterDeclaration> parameters;  // sorted by name
  std::optional<Template> noRows;                // printed when the query returns no row
  // What the parameters the module sets from the rows (the company's name) show when there is none.
  std::map<std::string, std::string, std::less<>> noRowsParameters;
  int pageLines = 60;
  Template pageHeader;
  int pageHeaderLine = 0;  // where the page band's template is in the file; 0 for the default band
  std::map<int, Template> sections;
  std::map<int, int> sectionLines;  // where each section's template is in the file
  std::set<int> keepWithNextSections;  // none by default
  std::set<int> leftOutSections;       // printed by the module, left out of the report on purpose
  std::optional<Template> pageHeadings;
  std::optional<Template> pageFooter;     // the lines that close every page
  std::optional<Template> reportHeader;   // printed first, on the first page
  std::optional<Template> reportFooter;   // printed last, after everything the module printed
  std::set<int> pageHeadingsFor;  // empty: every page with a line
  int continuedSection = 0;       // 0: none
  std::string continuedMark;
  std::set<int> continuedClosedBy;  // the sections that close a group the continued section opened
  int pageWidth = 0;  // 0: lines are never wrapped
  PageOrientation pageOrientation = PageOrientation::Landscape;
  std::string amountFormat;            // empty: amounts as the runtime writes numbers
  std::vector<Reconciliation> reconciliations;
  std::vector<SectionVariant> variants;
  // Every format's settings by the format's name, its defaults where the definition has no table of it.
  std::map<std::string, std::unique_ptr<FormatSettings>, std::less<>> formatSettings;

  // The settings of `format`, which its table's reader made as `Settings`.
  template <class Settings>
  const Settings& SettingsOf(std::string_view format) const {
    return dynamic_cast<const Settings&>(*formatSettings.find(format)->second);
  }
};

// A template a run may lay a section out with: the one of [sections], or one a variant swaps in.
struct SectionLayout {
  int section = 0;
  const Template* layout = nullptr;
  int line = 0;     // where the template is in the file
  std::string key;  // the key that gives it: "sections.8", "variant.sections.8"
};

// Every template a run of `definition` may lay a section out with, the plain ones first: what a check
// of the sections' layouts looks at.
std::vector<SectionLayout> SectionLayouts(const ReportDefinition& definition);

// The longest a query may be given to run, in seconds (a day), by the definition or the command line;
// PostgreSQL would refuse a much longer one.
inline constexpr int kMaxStatementTimeout = 86'400;

// The page band of a definition that gives none: the title with the page number, and a rule.
inline constexpr std::string_view kDefaultPageHeader =
    "{report.title:<100} Página {page.number} de {page.count}\n"
    "────────────────────────────────────────────────────────────────────────────────────────────────────\n";

// Every key a definition may give, by its dotted name ("page.lines"), as the reader knows them with the
// tables of `formats`: it refuses any other. `parameters` and `sections` hold keys the author names
// (parameters, section numbers). docs/report-definition.md lists the same keys.
std::vector<std::string> DefinitionKeys(std::span<const FormatTable> formats);

// Reads and checks the definition at `file`, each table of `formats` by its own reader; raises
// DefinitionError.
ReportDefinition LoadReportDefinition(const std::filesystem::path& file, std::span<const FormatTable> formats);

}  // namespace zrw::app
