// Rewriting `:name` placeholders into PostgreSQL's `$n` and binding the values by name.
#include "runtime/sql/postgres/postgres_statement.h"

#include <unordered_map>

#include "host/exception.h"
#include "host/field.h"
#include "runtime/date_text.h"
#include "runtime/names.h"
#include "runtime/sql/postgres/postgres_types.h"
#include "runtime/sql_placeholders.h"
#include "runtime/text/number_text.h"
#include "runtime/text/messages.h"

namespace zrw::runtime {
namespace {

// Turns SQL with named placeholders into the numbered form, keeping three parallel lists of value
// text, null flag and type. MakeServerStatement scans the text once and calls AddValue at the
// first sight of each name, so entry n - 1 belongs to `$n`. It also keeps the text cut into
// pieces, from which TextWith can rebuild the statement with other wording in place of the
// parameters.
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
      // The narrower type is chosen whenever the number fits: 2147483647 goes as kInt4, 2147483648
      // as kInt8.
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
      // `param` is not null here: without one the value is the empty Variant, which takes the Null
      // case.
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

std::string ServerStatement::TextWith(const std::vector<std::string>& written) const {
  std::string text = pieces.front();
  // There is one piece more than there are numbers, so `pieces[i + 1]` exists; `written` must
  // reach the highest number used.
  for (std::size_t i = 0; i < numbers.size(); ++i) text.append(written[numbers[i] - 1]).append(pieces[i + 1]);
  return text;
}

ServerStatement MakeServerStatement(std::string_view sql, const TParams* params, UnboundPlaceholder unbound) {
  ServerStatement statement;
  std::unordered_map<std::string, std::size_t, IgnoreCaseHash, IgnoreCaseEqual> numbers;
  std::size_t copied = 0;
  ForEachPlaceholder(sql, SqlDialect::Postgres, [&](const Placeholder& placeholder) {
    const std::string name(placeholder.name);
    // The number is worked out before the insertion, so the first name gets 1. For `a = :x AND b =
    // :y OR c = :X` the numbers are 1, 2, 1 and only two values are bound.
    auto [found, added] = numbers.try_emplace(name, numbers.size() + 1);
    if (added) {
      const TParam* param = params != nullptr ? params->FindParam(name) : nullptr;
      if (param == nullptr && unbound == UnboundPlaceholder::Raise) {
        throw Exception(Say("The query's parameter '{0}' has no value.", {name}));
      }
      AddValue(statement, param);
    }
    statement.pieces.emplace_back(sql.substr(copied, placeholder.begin - copied));
    statement.numbers.push_back(found->second);
    statement.text.append(statement.pieces.back()).append("$").append(std::to_string(found->second));
    copied = placeholder.end;
  });
  // The tail is added even when empty, which keeps the last piece TextWith reads after the last
  // parameter.
  statement.pieces.emplace_back(sql.substr(copied));
  statement.text.append(statement.pieces.back());
  return statement;
}

}  // namespace zrw::runtime
