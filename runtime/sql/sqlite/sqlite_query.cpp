// Running a query on SQLite: preparing it, binding its parameters by name and loading its rows into
// typed columns, one cell at a time without passing through Variants.

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/exception.h"
#include "host/field.h"
#include "runtime/dataset/table.h"
#include "runtime/date_text.h"
#include "runtime/default_database.h"
#include "runtime/names.h"
#include "runtime/sql/sqlite/sqlite_connection.h"
#include "runtime/sql_placeholders.h"
#include "runtime/text/number_text.h"
#include "runtime/text/messages.h"

namespace zrw::runtime {
namespace {

struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

[[noreturn]] void RaiseDatabaseError(sqlite3* db) {
  throw Exception(Say("The query failed: {0}.", {sqlite3_errmsg(db)}));
}

Statement Prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, &tail) != SQLITE_OK) {
    RaiseDatabaseError(db);
  }
  Statement statement(raw);
  if (statement == nullptr) throw Exception(Tr("The query is empty."));
  const std::string_view rest = sql.substr(static_cast<std::size_t>(tail - sql.data()));
  if (!HoldsNoCommand(rest)) {
    throw Exception(Say("The query has more than one command: '{0}'.", {rest}));
  }
  return statement;
}

int BindValue(sqlite3_stmt* statement, int index, const Variant& value) {
  switch (value.Type()) {
    case VariantType::Null:
      return sqlite3_bind_null(statement, index);
    case VariantType::Integer:
      return sqlite3_bind_int64(statement, index, value.AsInteger());
    case VariantType::Double:
      return sqlite3_bind_double(statement, index, value.AsDouble());
    case VariantType::Decimal: {
      const Decimal decimal = value.AsDecimal();
      if (decimal.units % Decimal::kScale == 0) {
        return sqlite3_bind_int64(statement, index, decimal.units / Decimal::kScale);
      }
      return sqlite3_bind_double(statement, index, decimal.ToDouble());
    }
    case VariantType::Text: {
      const std::string& text = value.AsText();
      return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    case VariantType::DateTime: {
      const std::string text = StorageDateText(value.AsDateTime());
      return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
  }
  return SQLITE_MISUSE;
}

void BindParameters(sqlite3* db, sqlite3_stmt* statement, const TParams* params, UnboundPlaceholder unbound) {
  const int count = sqlite3_bind_parameter_count(statement);
  for (int index = 1; index <= count; ++index) {
    const char* placeholder = sqlite3_bind_parameter_name(statement, index);
    if (placeholder == nullptr) {
      throw Exception(Say("The query's parameter {0} has no name: use :name.", {std::to_string(index)}));
    }
    // SQLite's @name, $name and ?N, and the names it reads further than the scanner (:1, :a::int),
    // would bind too, past the check a definition's query gets.
    const std::vector<std::string> scanned = QueryPlaceholders(placeholder, SqlDialect::Sqlite);
    if (scanned.size() != 1 || scanned.front().size() + 1 != std::string_view(placeholder).size()) {
      throw Exception(Say("The query's parameter '{0}' is not of the form :name.", {placeholder}));
    }
    const std::string_view name = std::string_view(placeholder).substr(1);
    const TParam* param = params != nullptr ? params->FindParam(name) : nullptr;
    if (param == nullptr) {
      if (unbound == UnboundPlaceholder::Raise) {
        throw Exception(Say("The query's parameter '{0}' has no value.", {name}));
      }
      continue;  // an unbound placeholder is null
    }
    if (BindValue(statement, index, param->Value()) != SQLITE_OK) RaiseDatabaseError(db);
  }
}

// The field type of a declared column type, by its name before any precision ("NUMERIC(15,2)").
TFieldType DeclaredFieldType(std::string_view declared) {
  std::string_view name = declared.substr(0, declared.find('('));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  const auto is = [name](std::string_view candidate) { return EqualsIgnoreCase(name, candidate); };
  if (is("INT") || is("INTEGER")) return TFieldType::ftInteger;
  if (is("REAL") || is("FLOAT") || is("DOUBLE")) return TFieldType::ftFloat;
  if (is("DECIMAL") || is("NUMERIC")) return TFieldType::ftBCD;
  if (is("DATE")) return TFieldType::ftDate;
  if (is("DATETIME") || is("TIMESTAMP")) return TFieldType::ftDateTime;
  return TFieldType::ftString;
}

std::string_view CellText(sqlite3_value* cell) {
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(cell));
  return bytes == nullptr ? std::string_view{}
                          : std::string_view(bytes, static_cast<std::size_t>(sqlite3_value_bytes(cell)));
}

// One result column: its storage and how the cells of each storage class enter it.
class ColumnLoader {
 public:
  ColumnLoader(Column& column, bool typeDeclared) : column_(&column), followsValues_(!typeDeclared) {}

  // The cell is read through its value object: one lookup in the statement per cell, not one per
  // access. The connection is used by one thread at a time, which is what that object needs.
  void Load(sqlite3_stmt* statement, int index) {
    sqlite3_value* const cell = sqlite3_column_value(statement, index);
    const int storage = sqlite3_value_type(cell);
    if (storage == SQLITE_NULL) return column_->AppendNull();
    if (followsValues_) FollowStorage(storage);
    switch (column_->Kind()) {
      case CellKind::Integer:
        return LoadInteger(cell, storage);
      case CellKind::Double:
        return LoadDouble(cell, storage);
      case CellKind::Decimal:
        return LoadDecimal(cell, storage);
      case CellKind::Text:
        return LoadText(cell, storage);
      case CellKind::DateTime:
        return LoadDateTime(cell);
    }
  }

 private:
  // A column without a declared type starts as integers and widens to doubles, then to texts, as its
  // values require.
  void FollowStorage(int storage) {
    const CellKind kind = column_->Kind();
    if (storage == SQLITE_FLOAT && kind == CellKind::Integer) column_->WidenTo(TFieldType::ftFloat);
    if ((storage == SQLITE_TEXT || storage == SQLITE_BLOB) && kind != CellKind::Text) {
      column_->WidenTo(TFieldType::ftString);
    }
  }

  // A number column's text is read only when SQL reads the same number from it: a text SQLite's own
  // conversion leaves a text ('1,5', which its aggregates read as 1) is refused, so the report never
  // shows a figure the database's SQL does not give.
  std::string_view NumberText(sqlite3_value* cell) const {
    const std::string_view text = CellText(cell);
    sqlite3_value* const copy = sqlite3_value_dup(cell);
    const bool number = copy != nullptr && sqlite3_value_numeric_type(copy) != SQLITE_TEXT;
    sqlite3_value_free(copy);
    if (!number) RaiseMismatch(text);
    return text;
  }

  [[noreturn]] void RaiseMismatch(std::string_view text) const {
    throw Exception(Say("Value '{0}' does not fit the field {1} of type {2}.",
                        {text, column_->Name(), FieldTypeName(column_->Type())}));
  }

  void LoadInteger(sqlite3_value* cell, int storage) {
    if (storage == SQLITE_INTEGER) return column_->AppendInteger(sqlite3_value_int64(cell));
    if (storage == SQLITE_FLOAT) {
      const double value = sqlite3_value_double(cell);
      // 2^63 is the first double past the 64-bit integers.
      if (std::trunc(value) == value && std::fabs(value) < 9223372036854775808.0) {
        return column_->AppendInteger(static_cast<std::int64_t>(value));
      }
      RaiseMismatch(DoubleText(value));
    }
    const std::string_view text = NumberText(cell);
    const auto number = ParsePlainNumber(text);
    const auto whole = number ? WholeValue(*number) : std::nullopt;
    if (!whole) RaiseMismatch(text);
    column_->AppendInteger(*whole);
  }

  void LoadDouble(sqlite3_value* cell, int storage) {
    if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
      return column_->AppendDouble(sqlite3_value_double(cell));
    }
    const std::string_view text = NumberText(cell);
    const auto number = ParsePlainNumber(text);
    if (!number) RaiseMismatch(text);
    column_->AppendDouble(DoubleValue(*number));
  }

  // Exactly from the value's text: SQLite gives a stored real as its 15 significant digits.
  void LoadDecimal(sqlite3_value* cell, int storage) {
    if (storage == SQLITE_INTEGER) {
      const std::int64_t value = sqlite3_value_int64(cell);
      if (value > kMaxDecimalUnits / Decimal::kScale || value < -(kMaxDecimalUnits / Decimal::kScale)) {
        RaiseMismatch(IntegerText(value));
      }
      return column_->AppendInteger(value * Decimal::kScale);
    }
    const std::string_view text = NumberText(cell);
    const auto number = ParsePlainNumber(text);
    const auto exact = number ? DecimalValue(*number) : std::nullopt;
    if (!exact) RaiseMismatch(text);
    column_->AppendInteger(exact->units);
  }

  void LoadText(sqlite3_value* cell, int storage) {
    if (storage == SQLITE_INTEGER) return column_->AppendText(IntegerText(sqlite3_value_int64(cell)));
    if (storage == SQLITE_FLOAT) return column_->AppendText(DoubleText(sqlite3_value_double(cell)));
    column_->AppendText(CellText(cell));
  }

  // A date column repeats its text row after row (the competence month, the periods of one
  // employee), so the text read last is kept with its value and not parsed again.
  void LoadDateTime(sqlite3_value* cell) {
    const std::string_view text = CellText(cell);
    if (!lastDateKnown_ || text != lastDateText_) {
      const auto value = ParseDateText(text);
      if (!value) RaiseMismatch(text);
      lastDateKnown_ = true;
      lastDateText_.assign(text);
      lastDateValue_ = value->time_since_epoch().count();
    }
    column_->AppendInteger(lastDateValue_);
  }

  Column* column_;
  bool followsValues_;
  bool lastDateKnown_ = false;
  std::string lastDateText_;
  std::int64_t lastDateValue_ = 0;
};

Table ReadRows(sqlite3* db, sqlite3_stmt* statement) {
  const int columnCount = sqlite3_column_count(statement);
  Table table;
  table.columns.reserve(static_cast<std::size_t>(columnCount));
  std::vector<bool> declared;
  for (int index = 0; index < columnCount; ++index) {
    const char* declaredType = sqlite3_column_decltype(statement, index);
    const TFieldType type = declaredType != nullptr ? DeclaredFieldType(declaredType) : TFieldType::ftInteger;
    table.columns.emplace_back(sqlite3_column_name(statement, index), type);
    declared.push_back(declaredType != nullptr);
  }
  std::vector<ColumnLoader> loaders;
  loaders.reserve(table.columns.size());
  for (std::size_t index = 0; index < table.columns.size(); ++index)
    loaders.emplace_back(table.columns[index], declared[index]);

  while (true) {
    const int stepped = sqlite3_step(statement);
    if (stepped == SQLITE_DONE) break;
    if (stepped != SQLITE_ROW) RaiseDatabaseError(db);
    for (int index = 0; index < columnCount; ++index)
      loaders[static_cast<std::size_t>(index)].Load(statement, index);
  }
  for (Column& column : table.columns) column.ShrinkToFit();
  return table;
}

}  // namespace

}  // namespace zrw::runtime

using namespace zrw::runtime;

Table SqliteConnection::Run(const QueryRequest& request) {
  const Statement statement = Prepare(db_, request.sql);
  if (request.readOnly && sqlite3_stmt_readonly(statement.get()) == 0) {
    throw Exception(Say("The query '{0}' would change the database; only reads are accepted.", {request.sql}));
  }
  BindParameters(db_, statement.get(), request.params, request.unbound);
  deadline_ = std::chrono::steady_clock::now() + options_.statementTimeout;
  timedOut_ = false;
  temporarySpace_.ForgetExhausted();
  try {
    return ReadRows(db_, statement.get());
  } catch (const Exception&) {
    if (timedOut_) {
      throw Exception(Say("The query passed the time limit of {0} s and was interrupted.",
                          {std::to_string(options_.statementTimeout.count())}));
    }
    if (temporarySpace_.Exhausted()) {
      throw Exception(Say("The query needed more than {0} MiB of temporary space and was interrupted.",
                          {std::to_string(options_.temporarySpace >> 20)}));
    }
    throw;
  }
}
