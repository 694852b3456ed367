// Scanning SQL text for placeholders: literals, quoted names and comments are stepped over whole.
#include "runtime/sql_placeholders.h"

#include <algorithm>
#include <optional>

#include "runtime/names.h"

namespace zrw::runtime {
namespace {

// Names, the tags of dollar quotes and placeholders' names alike may hold any byte of a multibyte
// character, as both SQLite and the server read them.
bool IsNameStart(char c) noexcept {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
bool IsNameChar(char c) noexcept { return IsNameStart(c) || (c >= '0' && c <= '9'); }

// The end of the quoted text that starts at `start` (a quote doubled inside is part of it; with
// `backslashes` a backslash escapes the next character, as in E'...').
std::size_t QuotedEnd(std::string_view sql, std::size_t start, char quote, bool backslashes) {
  std::size_t at = start + 1;
  while (at < sql.size()) {
    if (backslashes && sql[at] == '\\') {
      at += 2;
    } else if (sql[at] == quote) {
      if (at + 1 < sql.size() && sql[at + 1] == quote) {
        at += 2;
      } else {
        return at + 1;
      }
    } else {
      ++at;
    }
  }
  return sql.size();
}

// The end of a dollar-quoted text ($$...$$ or $tag$...$tag$) starting at `start`, or nullopt when the
// `$` there opens none (a positional parameter, say). A `:name` right after `$` or `$tag` is no
// placeholder: written as `$n` it would close the tag and open a quote.
std::optional<std::size_t> DollarQuotedEnd(std::string_view sql, std::size_t start) {
  std::size_t at = start + 1;
  if (at < sql.size() && IsNameStart(sql[at])) {
    while (at < sql.size() && IsNameChar(sql[at])) ++at;
  }
  if (at + 1 < sql.size() && sql[at] == ':' && IsNameStart(sql[at + 1])) {
    at += 2;
    while (at < sql.size() && IsNameChar(sql[at])) ++at;
    return at;
  }
  if (at >= sql.size() || sql[at] != '$') return std::nullopt;
  const std::string_view tag = sql.substr(start, at - start + 1);
  const std::size_t close = sql.find(tag, at + 1);
  return close == std::string_view::npos ? sql.size() : close + tag.size();
}

// The end of a /* */ comment starting at `start`; they nest.
std::size_t BlockCommentEnd(std::string_view sql, std::size_t start) {
  int depth = 0;
  std::size_t at = start;
  while (at + 1 < sql.size()) {
    if (sql[at] == '/' && sql[at + 1] == '*') {
      ++depth;
      at += 2;
    } else if (sql[at] == '*' && sql[at + 1] == '/') {
      at += 2;
      if (--depth == 0) return at;
    } else {
      ++at;
    }
  }
  return sql.size();
}

// The end of the text starting at `at` that can hold no placeholder (a literal, a quoted name, a
// comment), or nullopt when none starts there.
std::optional<std::size_t> OpaqueEnd(std::string_view sql, std::size_t at, SqlDialect dialect) {
  const char c = sql[at];
  const char next = at + 1 < sql.size() ? sql[at + 1] : '\0';
  // E'...' where the E starts a word: the E of a placeholder's name (:E'...') is no prefix.
  if ((c == 'E' || c == 'e') && next == '\'' && (at == 0 || !IsNameChar(sql[at - 1]))) {
    return QuotedEnd(sql, at + 1, '\'', true);
  }
  if (c == '\'') return QuotedEnd(sql, at, '\'', false);
  if (c == '"') return QuotedEnd(sql, at, '"', false);
  if (c == '`') return QuotedEnd(sql, at, '`', false);  // SQLite's other quoted names
  if (c == '[' && dialect == SqlDialect::Sqlite) {
    const std::size_t end = sql.find(']', at);
    return end == std::string_view::npos ? sql.size() : end + 1;
  }
  if (c == '-' && next == '-') {
    const std::size_t end = sql.find('\n', at);
    return end == std::string_view::npos ? sql.size() : end;
  }
  if (c == '/' && next == '*') return BlockCommentEnd(sql, at);
  if (c == '$' && (at == 0 || !IsNameChar(sql[at - 1]))) return DollarQuotedEnd(sql, at);
  return std::nullopt;
}

// The first position from `at` past blanks, comments and any of `also`.
std::size_t PastBlanksAndComments(std::string_view sql, std::size_t at, std::string_view also) {
  while (at < sql.size()) {
    const char c = sql[at];
    const char next = at + 1 < sql.size() ? sql[at + 1] : '\0';
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || also.find(c) != std::string_view::npos) {
      ++at;
    } else if ((c == '-' && next == '-') || (c == '/' && next == '*')) {
      at = *OpaqueEnd(sql, at, SqlDialect::Postgres);
    } else {
      break;
    }
  }
  return at;
}

}  // namespace

void ForEachPlaceholder(std::string_view sql, SqlDialect dialect,
                        const std::function<void(const Placeholder&)>& visit) {
  std::size_t at = 0;
  while (at < sql.size()) {
    if (const auto end = OpaqueEnd(sql, at, dialect)) {
      at = *end;
    } else if (sql[at] == ':' && at + 1 < sql.size() && sql[at + 1] == ':') {  // a cast
      at += 2;
    } else if (sql[at] == ':' && at + 1 < sql.size() && IsNameStart(sql[at + 1])) {
      std::size_t end = at + 1;
      while (end < sql.size() && IsNameChar(sql[end])) ++end;
      visit(Placeholder{at, end, sql.substr(at + 1, end - at - 1)});
      at = end;
    } else {
      ++at;
    }
  }
}

std::vector<std::string> QueryPlaceholders(std::string_view sql, SqlDialect dialect) {
  std::vector<std::string> names;
  ForEachPlaceholder(sql, dialect, [&names](const Placeholder& placeholder) {
    const auto sameName = [&placeholder](const std::string& name) {
      return EqualsIgnoreCase(name, placeholder.name);
    };
    if (std::none_of(names.begin(), names.end(), sameName)) names.emplace_back(placeholder.name);
  });
  return names;
}

std::string_view LeadingWord(std::string_view sql) {
  const std::size_t start = PastBlanksAndComments(sql, 0, "(");
  std::size_t end = start;
  while (end < sql.size() && IsNameChar(sql[end])) ++end;
  return sql.substr(start, end - start);
}

bool HoldsNoCommand(std::string_view sql) { return PastBlanksAndComments(sql, 0, ";") == sql.size(); }

}  // namespace zrw::runtime
