// A small SQL scanner: it only tells code from quoted text and comments.
#include "app/definition/query_placeholders.h"

#include <algorithm>

namespace zrw::app {
namespace {

bool StartsName(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool InName(char c) { return StartsName(c) || (c >= '0' && c <= '9') || c == '$'; }

// Where the quoted text opened by sql[at] ends (one past its closing quote, or the end). A doubled
// closing quote ('it''s') stands for one quote inside the text.
std::size_t PastQuoted(std::string_view sql, std::size_t at) {
  const char close = sql[at] == '[' ? ']' : sql[at];
  for (std::size_t i = at + 1; i < sql.size(); ++i) {
    if (sql[i] != close) continue;
    if (close != ']' && i + 1 < sql.size() && sql[i + 1] == close) {
      ++i;
      continue;
    }
    return i + 1;
  }
  return sql.size();
}

std::size_t PastComment(std::string_view sql, std::size_t at) {
  if (sql[at] == '-') {
    const auto end = sql.find('\n', at);
    return end == std::string_view::npos ? sql.size() : end + 1;
  }
  const auto end = sql.find("*/", at + 2);
  return end == std::string_view::npos ? sql.size() : end + 2;
}

}  // namespace

std::vector<std::string> QueryPlaceholders(std::string_view sql) {
  std::vector<std::string> names;
  std::size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    const char next = i + 1 < sql.size() ? sql[i + 1] : '\0';
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      i = PastQuoted(sql, i);
    } else if ((c == '-' && next == '-') || (c == '/' && next == '*')) {
      i = PastComment(sql, i);
    } else if (c == ':' && next == ':') {
      i += 2;
    } else if (c == ':' && StartsName(next)) {
      std::size_t end = i + 1;
      while (end < sql.size() && InName(sql[end])) ++end;
      std::string name(sql.substr(i + 1, end - i - 1));
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
      i = end;
    } else {
      ++i;
    }
  }
  return names;
}

}  // namespace zrw::app
