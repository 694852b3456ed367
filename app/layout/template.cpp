// Parsing and rendering of layout templates (see template.h for the syntax).
#include "app/layout/template.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

#include "app/i18n/messages.h"
#include "app/layout/utf8.h"

namespace zrw::app {
namespace {

// Turns template text into lines of literal and field pieces, and renders those lines with values
// asked of a FieldSource. Parse scans for braces and gives the text between them to ParseField,
// where FieldNamed settles the field's source and ReadAlignment its width; their errors carry a
// column, to which Parse adds the line. BindColumns later fills in the position of `row.` fields,
// which is -1 until then. WrappedLines works apart from templates, on any finished line, but
// measures in the same display columns as Aligned.
constexpr int kMaxWidth = 1000;

// The fields of the report, the page and the run, each by the one name a template writes.
struct FixedField {
  std::string_view name;
  FieldSourceKind kind;
};
// Read in both directions: FieldNamed looks up the kind by name, FieldName the name by kind.
// FieldName uses the entry it finds without a check, so a new kind without a case of its own there
// needs an entry here.
constexpr FixedField kFixedFields[] = {
    {"report.title", FieldSourceKind::ReportTitle}, {"page.number", FieldSourceKind::PageNumber},
    {"page.count", FieldSourceKind::PageCount},     {"run.date", FieldSourceKind::RunDate},
    {"run.time", FieldSourceKind::RunTime},         {"run.parameters", FieldSourceKind::RunParameters},
};

TemplateField FieldNamed(std::string_view name, std::size_t column) {
  TemplateField field;
  if (name.empty()) throw TemplateError(Say("empty field name at column {}", column));
  const auto dot = name.find('.');
  if (dot == std::string_view::npos) {
    if (!IsIdentifier(name))
      throw TemplateError(Say("invalid field name '{}' at column {}", name, column));
    field.kind = FieldSourceKind::Parameter;
    field.name = name;
    return field;
  }
  const std::string_view scope = name.substr(0, dot);
  const std::string_view member = name.substr(dot + 1);
  // A `row.` name with a bad member, such as `row.a.b`, falls through to the table search and is
  // reported as an unknown field.
  if (scope == "row" && IsIdentifier(member)) {
    field.kind = FieldSourceKind::Column;
    field.name = member;
  } else if (scope == "total") {
    const auto dot2 = member.find('.');
    int section = 0;
    const std::string_view number = member.substr(0, dot2);
    // For `total.13.C1` the number is `13` and the name `C1`. Checking `end` refuses `13x`, where
    // reading stops early; a number too large for an int sets `error`, and a negative one fails
    // `section < 1`.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), section);
    if (dot2 == std::string_view::npos || error != std::errc{} || end != number.data() + number.size() ||
        section < 1 || !IsIdentifier(member.substr(dot2 + 1))) {
      throw TemplateError(Say("invalid total '{}' (expected total.SECTION.PARAMETER) at column {}", name, column));
    }
    // FieldName writes the section from the integer, so `total.013.C1` would come back as
    // `total.13.C1`; refusing the zeros leaves each total one spelling.
    if (number.starts_with('0')) {
      throw TemplateError(Say("invalid total '{}': its section '{}' must be written {}, without leading zeros, at "
                              "column {}",
                              name, number, section, column));
    }
    field.kind = FieldSourceKind::Total;
    field.section = section;
    field.name = member.substr(dot2 + 1);
  } else if (const auto fixed = std::find_if(std::begin(kFixedFields), std::end(kFixedFields),
                                              [&](const FixedField& known) { return known.name == name; });
             fixed != std::end(kFixedFields)) {
    field.kind = fixed->kind;
  } else {
    throw TemplateError(Say("unknown field '{}' at column {}", name, column));
  }
  return field;
}

// A width or precision: a whole number from 1 to kMaxWidth, and nothing else.
bool ReadCount(std::string_view digits, int& count) {
  // Empty digits are an error as well, so a width that ends in a bare dot, as in `<20.`, is
  // refused.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
  return error == std::errc{} && end == digits.data() + digits.size() && count >= 1 && count <= kMaxWidth;
}

void ReadAlignment(std::string_view alignment, std::size_t column, TemplateField& field) {
  const auto invalid = [&] {
    return TemplateError(
        Say("invalid alignment ':{}' (expected <W, >W or ^W, or <W.P to cut to P characters) at column {}",
            alignment, column));
  };
  if (alignment.size() < 2) throw invalid();
  switch (alignment.front()) {
    case '<':
      field.alignment = Alignment::Left;
      break;
    case '>':
      field.alignment = Alignment::Right;
      break;
    case '^':
      field.alignment = Alignment::Center;
      break;
    default:
      throw invalid();
  }
  // For `<20.5` the digits are `20.5`: width 20, precision 5. Without a dot, `substr(0, npos)`
  // takes them all and the precision stays 0.
  const std::string_view digits = alignment.substr(1);
  const auto dot = digits.find('.');
  if (!ReadCount(digits.substr(0, dot), field.width)) throw invalid();
  if (dot != std::string_view::npos && !ReadCount(digits.substr(dot + 1), field.precision)) throw invalid();
}

// Parses one field whose text (between the braces) starts at `column` (1-based) of its line.
TemplateField ParseField(std::string_view text, std::size_t column) {
  const auto colon = text.find(':');
  TemplateField field = FieldNamed(text.substr(0, colon), column);
  // A colon with nothing after it still goes to ReadAlignment, which refuses it; only a field
  // without a colon keeps Alignment::None.
  if (colon != std::string_view::npos) ReadAlignment(text.substr(colon + 1), column, field);
  return field;
}

void AppendLiteral(Template::Line& line, char c) {
  // Consecutive characters gather in one string piece; a new one starts only at the head of a line
  // or after a field.
  if (line.empty() || !std::holds_alternative<std::string>(line.back())) line.emplace_back(std::string());
  std::get<std::string>(line.back()).push_back(c);
}

std::string Aligned(std::string value, const TemplateField& field) {
  // The cut comes before measuring, so padding is reckoned on what remains. FittingColumns returns
  // a prefix of `value`, whose byte size is therefore the place to cut, never inside a character.
  if (field.precision > 0) value.resize(FittingColumns(value, static_cast<std::size_t>(field.precision)).size());
  const std::size_t width = DisplayWidth(value);
  // Returning here for values that fill the width also keeps the unsigned subtraction below from
  // wrapping.
  if (field.alignment == Alignment::None || width >= static_cast<std::size_t>(field.width)) return value;
  const std::size_t padding = field.width - width;
  switch (field.alignment) {
    case Alignment::Right:
      return std::string(padding, ' ') + value;
    case Alignment::Center:
      // An odd blank goes to the right: `abc` centred in 10 gets 3 blanks before and 4 after.
      return std::string(padding / 2, ' ') + value + std::string(padding - padding / 2, ' ');
    default:
      return value + std::string(padding, ' ');
  }
}

}  // namespace

std::vector<TemplateField> DistinctFields(std::initializer_list<const Template*> layouts) {
  std::vector<TemplateField> fields;
  std::set<std::string> seen;
  for (const Template* layout : layouts) {
    if (layout == nullptr) continue;
    layout->ForEachField([&](const TemplateField& field) {
      // FieldName leaves out the alignment, so `{C1:<5}` and `{C1:>8}` count as one field, and the
      // first keeps its alignment and slot.
      if (seen.insert(FieldName(field)).second) fields.push_back(field);
    });
  }
  return fields;
}

std::string FieldName(const TemplateField& field) {
  switch (field.kind) {
    case FieldSourceKind::Parameter:
      return field.name;
    case FieldSourceKind::Column:
      return "row." + field.name;
    case FieldSourceKind::Total:
      return fmt::format("total.{}.{}", field.section, field.name);
    default:
      return std::string(std::find_if(std::begin(kFixedFields), std::end(kFixedFields), [&](const FixedField& known) {
                           return known.kind == field.kind;
                         })->name);
  }
}

bool IsIdentifier(std::string_view name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front()))) return false;
  for (char c : name) {
    // The cast matters: a byte above 0x7f may be a negative char, for which `isalnum` is
    // undefined.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

std::vector<std::string> WrappedLines(std::string line, std::size_t width) {
  std::vector<std::string> lines;
  // A line of blanks alone counts as having no indentation.
  const std::string indent(line.find_first_not_of(' ') == std::string::npos ? 0 : line.find_first_not_of(' '), ' ');
  // An indentation of half the width or more is dropped from the following lines, to leave them
  // room for text.
  const bool indentFits = indent.size() < width / 2;
  while (DisplayWidth(line) > width) {
    // The byte where the first character past `width` columns starts, and the last blank before it.
    std::size_t end = FittingColumns(line, width).size();
    if (end == 0) {  // a wide character alone is wider than `width`: it stands alone on its line
      ShownCharacter first;
      ShownCharacters(line).Next(first);
      end = first.text.size();
      // The character is all that is left, so it goes out as the last line; cutting after it would
      // add an empty one.
      if (end == line.size()) break;
    }
    // The search includes `end` itself, so a word that exactly fills the width stays whole: `alpha
    // beta` at width 5 has its blank at byte 5 and breaks into `alpha` and `beta`.
    std::size_t cut = line.rfind(' ', end);
    // A blank within the indentation is no place to break, as it would yield an empty line. For
    // two blanks and `abcdefgh` at width 6, the cut falls at 6, giving `abcd` and `efgh`, both
    // indented by two.
    const bool blankInside = cut != std::string::npos && cut > indent.size();
    if (!blankInside) cut = end;
    std::string first = line.substr(0, cut);
    // For a piece of blanks alone, `npos + 1` wraps to 0 and the whole piece is erased.
    first.erase(first.find_last_not_of(' ') + 1);
    lines.push_back(std::move(first));
    const std::size_t rest = line.find_first_not_of(' ', cut);
    line = (indentFits ? indent : std::string()) + (rest == std::string::npos ? std::string() : line.substr(rest));
  }
  lines.push_back(std::move(line));
  return lines;
}

Template Template::Parse(std::string_view text) {
  Template result;
  Line line;
  std::size_t lineNumber = 1;
  std::size_t lineStart = 0;
  const auto where = [&](std::size_t i) { return i - lineStart + 1; };
  const auto located = [&](const TemplateError& error) {
    // The first line goes unnamed, so the message for a one-line template gives just the column.
    return lineNumber == 1 ? TemplateError(error.what())
                           : TemplateError(Say("{} of line {}", error.what(), lineNumber));
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      result.lines_.push_back(std::move(line));
      line.clear();
      ++lineNumber;
      lineStart = i + 1;
    } else if (c == '{' && i + 1 < text.size() && text[i + 1] == '{') {
      // Doubled braces are tested before single ones, from the left: `{{{C1}}}` gives a literal
      // brace, the field C1 and a literal brace.
      AppendLiteral(line, '{');
      ++i;
    } else if (c == '}' && i + 1 < text.size() && text[i + 1] == '}') {
      AppendLiteral(line, '}');
      ++i;
    } else if (c == '}') {
      throw located(TemplateError(Say("'}}' without '{{' at column {}", where(i))));
    } else if (c == '{') {
      // Stopping at an opening brace or a newline too keeps a field within its line and reports a
      // forgotten brace where it was opened.
      const auto close = text.find_first_of("}{\n", i + 1);
      if (close == std::string_view::npos || text[close] != '}') {
        throw located(TemplateError(Say("unclosed '{{' at column {}", where(i))));
      }
      try {
        TemplateField field = ParseField(text.substr(i + 1, close - i - 1), where(i));
        // Numbered only once parsing has succeeded, so slots run without gaps from 0 to
        // FieldCount() - 1.
        field.slot = result.fieldCount_++;
        line.emplace_back(std::move(field));
      } catch (const TemplateError& error) {
        throw located(error);
      }
      // The loop's own increment then steps past the closing brace.
      i = close;
    } else {
      AppendLiteral(line, c);
    }
  }
  // Text ending in a newline has already stored its last line, while empty text still yields one
  // empty line, so a template has at least one.
  if (!line.empty() || result.lines_.empty()) result.lines_.push_back(std::move(line));
  return result;
}

void Template::ForEachField(const std::function<void(const TemplateField&)>& visit) const {
  for (const Line& line : lines_) {
    for (const Piece& piece : line) {
      if (const auto* field = std::get_if<TemplateField>(&piece)) visit(*field);
    }
  }
}

void Template::BindColumns(const std::function<int(std::string_view column)>& columnIndex) {
  for (Line& line : lines_) {
    for (Piece& piece : line) {
      auto* field = std::get_if<TemplateField>(&piece);
      // Only the position is written and the name stays, so a template can be bound again to other
      // columns.
      if (field != nullptr && field->kind == FieldSourceKind::Column)
        field->column = columnIndex(field->name);
    }
  }
}

std::string Template::RenderLine(std::size_t line, const FieldSource& source) const {
  std::string text;
  // `at` throws std::out_of_range for a line the template does not have.
  for (const Piece& piece : lines_.at(line)) {
    if (const auto* literal = std::get_if<std::string>(&piece)) {
      text += *literal;
    } else {
      const auto& field = std::get<TemplateField>(piece);
      // ShownValue comes first, so that Aligned cuts and pads the text as it will print.
      text += Aligned(ShownValue(source.Text(field)), field);
    }
  }
  // This also takes off the padding of a last field aligned left or centred; a line of blanks
  // becomes empty.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace zrw::app
