// Rewriting `:name` placeholders into PostgreSQL's `$n` and binding the values by name.
#include "runtime/postgres_statement.h"

#include <optional>
#include <unordered_map>

#include "host/exception.h"
#include "runtime/date_text.h"
#include "runtime/names.h"
#include "runtime/number_text.h"

namespace zrw::runtime {
namespace {

// The types of catalog pg_type that parameters are sent as.
constexpr Oid kInferredType = 0;
constexpr Oid kInt4 = 23;
constexpr Oid kInt8 = 20;
constexpr Oid kFloat8 = 701;
constexpr Oid kNumeric = 1700;
constexpr Oid kDate = 1082;
constexpr Oid kTimestamp = 1114;

bool IsNameStart(char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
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
// `$` there opens none (a positional parameter, say).
std::optional<std::size_t> DollarQuotedEnd(std::string_view sql, std::size_t start) {
  std::size_t at = start + 1;
  if (at < sql.size() && !IsNameStart(sql[at]) && sql[at] != '$') return std::nullopt;
  while (at < sql.size() && IsNameChar(sql[at])) ++at;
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
std::optional<std::size_t> OpaqueEnd(std::string_view sql, std::size_t at) {
  const char c = sql[at];
  const char next = at + 1 < sql.size() ? sql[at + 1] : '\0';
  if (c == '\'') {
    const bool escaped = at > 0 && (sql[at - 1] == 'E' || sql[at - 1] == 'e') &&
                         (at == 1 || !IsNameChar(sql[at - 2]));
    return QuotedEnd(sql, at, '\'', escaped);
  }
  if (c == '"') return QuotedEnd(sql, at, '"', false);
  if (c == '-' && next == '-') {
    const std::size_t end = sql.find('\n', at);
    return end == std::string_view::npos ? sql.size() : end;
  }
  if (c == '/' && next == '*') return BlockCommentEnd(sql, at);
  if (c == '$' && (at == 0 || !IsNameChar(sql[at - 1]))) return DollarQuotedEnd(sql, at);
  return std::nullopt;
}

void AddValue(ServerStatement& statement, const TParam* param) {
  const Variant none;
  const Variant& value = param != nullptr ? param->Value() : none;
  std::string text;
  Oid type = kInferredType;
  switch (value.Type()) {
    case VariantType::Null:
      break;
    case VariantType::Integer: {
      const std::int64_t number = value.AsInteger();
      text = IntegerText(number);
      type = number >= INT32_MIN && number <= INT32_MAX ? kInt4 : kInt8;
      break;
    }
    case VariantType::Double:
      text = DoubleText(value.AsDouble());
      type = kFloat8;
      break;
    case VariantType::Decimal:
      text = value.AsDecimal().ToString();
      type = kNumeric;
      break;
    case VariantType::Text:
      text = value.AsText();
      break;
    case VariantType::DateTime:
      text = StorageDateText(value.AsDateTime());
      type = param->DataType() == TFieldType::ftDate ? kDate : kTimestamp;
      break;
  }
  statement.values.push_back(std::move(text));
  statement.nulls.push_back(value.IsNull());
  statement.types.push_back(type);
}

}  // namespace

std::vector<const char*> ServerStatement::ValuePointers() const {
  std::vector<const char*> pointers;
  pointers.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) pointers.push_back(nulls[i] ? nullptr : values[i].c_str());
  return pointers;
}

ServerStatement MakeServerStatement(std::string_view sql, const TParams* params, UnboundPlaceholder unbound) {
  ServerStatement statement;
  std::unordered_map<std::string, std::size_t, IgnoreCaseHash, IgnoreCaseEqual> numbers;
  std::size_t copied = 0;
  std::size_t at = 0;
  while (at < sql.size()) {
    if (const auto end = OpaqueEnd(sql, at)) {
      at = *end;
      continue;
    }
    if (sql[at] != ':') {
      ++at;
      continue;
    }
    if (at + 1 < sql.size() && sql[at + 1] == ':') {  // a cast
      at += 2;
      continue;
    }
    std::size_t end = at + 1;
    if (end >= sql.size() || !IsNameStart(sql[end])) {
      ++at;
      continue;
    }
    while (end < sql.size() && IsNameChar(sql[end])) ++end;
    const std::string name(sql.substr(at + 1, end - at - 1));
    auto [found, added] = numbers.try_emplace(name, numbers.size() + 1);
    if (added) {
      const TParam* param = params != nullptr ? params->FindParam(name) : nullptr;
      if (param == nullptr && unbound == UnboundPlaceholder::Raise) {
        throw Exception("O parâmetro '" + name + "' da consulta não tem valor.");
      }
      AddValue(statement, param);
    }
    statement.text.append(sql.substr(copied, at - copied)).append("$").append(std::to_string(found->second));
    copied = at = end;
  }
  statement.text.append(sql.substr(copied));
  return statement;
}

}  // namespace zrw::runtime
