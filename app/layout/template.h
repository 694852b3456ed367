// Line templates of a report layout: the text of a section or of the page band, with fields.
//
// A template is one or more lines of literal text with fields in braces:
//   {NAME}            a report parameter (one nobody has set prints as the empty text)
//   {row.COLUMN}      a column of the dataset's current row
//   {report.title}    the title of the report definition
//   {page.number}     the number of the page, from 1; {page.count} the number of pages
//   {run.date}        the date of the run, {run.time} its time, {run.parameters} the parameters used
//   {total.N.NAME}    the sum of the amounts parameter NAME printed in section N, so far
// A field may end in an alignment and a width, `:<W` (left), `:>W` (right) or `:^W` (centred), counted
// in characters (not bytes); a longer value is never cut, unless the width is followed by a precision,
// `:<W.P`, `:>W.P` or `:^W.P`, which cuts the value to its first P characters before it is aligned. `{{` and `}}` stand for literal braces.
//
// Parsing checks the syntax; `BindColumns` resolves the `row.` fields once the columns are known. A
// template only renders through a `FieldSource`, which answers the value of each field.
#pragma once

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/layout/utf8.h"

namespace zrw::app {

// A template that cannot be parsed; the message names the fault and the column where it is.
class TemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class FieldSourceKind { Parameter, Column, ReportTitle, PageNumber, PageCount, RunDate, RunTime, RunParameters, Total };
enum class Alignment { None, Left, Right, Center };

struct TemplateField {
  FieldSourceKind kind = FieldSourceKind::Parameter;
  std::string name;  // the parameter's or the column's name
  Alignment alignment = Alignment::None;
  int width = 0;
  int precision = 0;  // 0: the value is never cut
  int slot = 0;     // the field's ordinal within its template, from 0
  int column = -1;  // Column fields: the column's position, once bound
  int section = 0;  // Total fields: the section whose printed values are summed
};

// Answers the text of a field at the moment a template is rendered.
class FieldSource {
 public:
  virtual ~FieldSource() = default;
  virtual std::string Text(const TemplateField& field) const = 0;
};

class Template {
 public:
  using Piece = std::variant<std::string, TemplateField>;
  using Line = std::vector<Piece>;

  // Parses `text`; its lines are separated by '\n' (a final '\n' adds no empty line). Raises
  // TemplateError for an unclosed or stray brace, an empty or unknown field name, or a bad width.
  static Template Parse(std::string_view text);

  const std::vector<Line>& Lines() const noexcept { return lines_; }
  int FieldCount() const noexcept { return fieldCount_; }
  // Calls `visit` on every field, in order.
  void ForEachField(const std::function<void(const TemplateField&)>& visit) const;

  // Resolves every `row.` field with `columnIndex` (which raises for a column it does not know).
  void BindColumns(const std::function<int(std::string_view column)>& columnIndex);

  // Renders line `line` with the values `source` gives, aligned, trailing blanks removed; a value's
  // bytes of no valid UTF-8 show as U+FFFD, its control characters as \xNN (utf8.h).
  std::string RenderLine(std::size_t line, const FieldSource& source) const;

 private:
  std::vector<Line> lines_;
  int fieldCount_ = 0;
};

// The field as a template writes it: "C1", "row.NomeFunc", "total.13.C1", "page.number".
std::string FieldName(const TemplateField& field);

// The fields of `layouts` (a null one skipped), each once as FieldName tells them apart, in the order
// they first appear.
std::vector<TemplateField> DistinctFields(std::initializer_list<const Template*> layouts);

// A name as a field writes it, of a parameter or a column: letters, digits and '_', not starting with a
// digit.
bool IsIdentifier(std::string_view name);

// `line` broken into lines of at most `width` characters, at the last blank that fits (within a word
// longer than the width, at the width); each following line keeps the first one's indentation.
std::vector<std::string> WrappedLines(std::string line, std::size_t width);

}  // namespace zrw::app
