// The report definition: a TOML file naming the report's module, database, query, parameters and
// layout.
//
//   title = "..."            module = "NAME"  (libNAME.so beside zrw, or a path)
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
//                 footer = "..."  report_header = "..."  report_footer = "..."   the page's last lines,
//                                               and the report's first and last
//   [format]      amount = "..."                the zFormatStr format of amount columns
//   [sections]    N = "..."                     section number = template (several lines)
//   [pdf]         bold = [N, ...]  shaded = [N, ...]  sections drawn in bold or on a shaded band
//                 subject = "..."               the document's subject (a template of parameters)
//   [[pdf.outline]] section = N, level = L, title = "..."   a bookmark per group that section N closes
//   [pdf]         outline_trailing = [N, ...]   sections printed after a group's close that start no group
//   [[reconcile]] section, when, keys, amounts, counts   printed figures the database must confirm
//                                               (see reconciliation.h)
//   [xlsx]        sheets = { N = "name" }       the XLSX sheet of each section it shows
//                 labels = { FIELD = "label" }  the heading of a field's column ("row.NomeFunc", "C1")
//                 context = { N = "..." }       fields leading a section's sheet (its groups')
//
// Reading checks everything that can be checked without the data: the TOML syntax, the keys and their
// types, every template's syntax, the parameters' declarations and defaults, and that every
// placeholder of the query names a declared parameter.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/definition/parameter.h"
#include "app/definition/reconciliation.h"
#include "app/layout/template.h"

namespace zrw::app {

// A definition that cannot be read; the message is "<file>:<line>: <reason>." (without a line when the
// fault has no place in the file, as a missing file or key).
class DefinitionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A level of the PDF's outline: the section that closes each of its groups, and the group's title.
struct OutlineLevel {
  int section = 0;
  int level = 1;  // 1: the outermost
  Template title;
};

struct ReportDefinition {
  std::filesystem::path file;
  std::string title;
  std::string module;
  // A SQLite file resolved against the definition's folder, or a PostgreSQL URI as given; empty when
  // not given.
  std::filesystem::path database;
  std::optional<std::chrono::seconds> statementTimeout;
  std::string query;
  int queryLine = 0;
  std::vector<ParameterDeclaration> parameters;  // sorted by name
  std::optional<Template> noRows;                // printed when the query returns no row
  int pageLines = 60;
  Template pageHeader;
  int pageHeaderLine = 0;  // where the page band's template is in the file; 0 for the default band
  std::map<int, Template> sections;
  std::map<int, int> sectionLines;  // where each section's template is in the file
  std::set<int> keepWithNextSections;  // none by default
  std::optional<Template> pageHeadings;
  std::optional<Template> pageFooter;     // the lines that close every page
  std::optional<Template> reportHeader;   // printed first, on the first page
  std::optional<Template> reportFooter;   // printed last, after everything the module printed
  std::set<int> pageHeadingsFor;  // empty: every page with a line
  int continuedSection = 0;       // 0: none
  std::string continuedMark;
  std::set<int> continuedClosedBy;  // the sections that close a group the continued section opened
  int pageWidth = 0;  // 0: lines are never wrapped
  std::string amountFormat;            // empty: amounts as the runtime writes numbers
  std::set<int> boldSections;
  std::set<int> shadedSections;
  std::optional<Template> pdfSubject;
  std::vector<OutlineLevel> pdfOutline;
  std::set<int> outlineTrailing;  // sections that close a group's printing and start none
  std::vector<Reconciliation> reconciliations;
  std::map<int, std::string> xlsxSheets;          // section number -> sheet name
  std::map<std::string, std::string> xlsxLabels;  // field ("row.COLUMN", a parameter) -> column heading
  std::map<int, Template> xlsxContext;            // section number -> the fields leading its sheet
  std::map<int, int> xlsxContextLines;            // where each is in the file
};

// The longest a query may be given to run, in seconds (a day), by the definition or the command line;
// PostgreSQL would refuse a much longer one.
inline constexpr int kMaxStatementTimeout = 86'400;

// The page band of a definition that gives none: the title with the page number, and a rule.
inline constexpr std::string_view kDefaultPageHeader =
    "{report.title:<100} Página {page.number} de {page.count}\n"
    "────────────────────────────────────────────────────────────────────────────────────────────────────\n";

// Every key a definition may give, by its dotted name ("page.lines"), as the reader knows them: it
// refuses any other. `parameters` and `sections` hold keys the author names (parameters, section
// numbers). docs/report-definition.md lists the same keys.
std::vector<std::string_view> DefinitionKeys();

// Reads and checks the definition at `file`; raises DefinitionError.
ReportDefinition LoadReportDefinition(const std::filesystem::path& file);

}  // namespace zrw::app
