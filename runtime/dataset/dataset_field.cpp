// Fields of the client dataset: typed reads of one column at the current row.
#include <cmath>
#include <limits>

#include "host/exception.h"
#include "host/field.h"
#include "runtime/dataset/dataset_impl.h"
#include "runtime/date_text.h"
#include "runtime/text/number_text.h"
#include "runtime/text/messages.h"

// Reads one column at the dataset's current row and converts the cell to the type asked for. Each
// read fetches the column and the row anew, so a field follows the cursor and keeps working after
// the rows are sorted or replaced. Conversions are strict: a value that would lose a fraction or
// overflow 32 bits raises, naming the column.
TField::~TField() = default;

void TField::AppendString(std::string& text) const { text += AsString(); }

namespace zrw::runtime {
namespace {

[[noreturn]] void RaiseNotWhole(const Column& column, std::size_t row) {
  throw Exception(Say("Value '{0}' of the column {1} is not a whole number.", {column.TextOf(row), column.Name()}));
}

[[noreturn]] void RaiseOutOfRange(const Column& column, std::size_t row) {
  throw Exception(Say("Value '{0}' of the column {1} does not fit in 32 bits.", {column.TextOf(row), column.Name()}));
}

std::int32_t Narrowed(std::int64_t value, const Column& column, std::size_t row) {
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    RaiseOutOfRange(column, row);
  }
  return static_cast<std::int32_t>(value);
}

// Infinity equals its own truncation, hence the separate finite test. The range is tested before
// the cast, which is undefined for a double that does not fit: 2.5 is refused as not whole,
// 2147483648.0 as out of range.
std::int32_t WholeDouble(double value, const Column& column, std::size_t row) {
  if (!std::isfinite(value) || std::trunc(value) != value) RaiseNotWhole(column, row);
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    RaiseOutOfRange(column, row);
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace

const Column& ColumnField::ColumnData() const { return dataset_.Rows().columns[static_cast<std::size_t>(index_)]; }

std::string_view ColumnField::FieldName() const { return ColumnData().Name(); }

TFieldType ColumnField::DataType() const { return ColumnData().Type(); }

bool ColumnField::IsNull() const { return ColumnData().IsNull(dataset_.CurrentRow()); }

Variant ColumnField::Value() const { return ColumnData().ValueAt(dataset_.CurrentRow()); }

std::string ColumnField::AsString() const { return ColumnData().TextOf(dataset_.CurrentRow()); }

// Appends a text cell straight from the column, without the temporary string of the base version;
// a null text adds nothing.
void ColumnField::AppendString(std::string& text) const {
  const Column& column = ColumnData();
  const std::size_t row = dataset_.CurrentRow();
  if (column.Kind() != CellKind::Text) {
    text += column.TextOf(row);
  } else if (!column.IsNull(row)) {
    text += column.TextAt(row);
  }
}

std::int32_t ColumnField::AsInteger() const {
  const Column& column = ColumnData();
  const std::size_t row = dataset_.CurrentRow();
  // Null reads as 0 here, whereas AsFloat raises on it.
  if (column.IsNull(row)) return 0;
  switch (column.Kind()) {
    case CellKind::Integer: return Narrowed(column.IntegerAt(row), column, row);
    case CellKind::Double: return WholeDouble(column.DoubleAt(row), column, row);
    case CellKind::Decimal: {
      const std::int64_t units = column.IntegerAt(row);
      // A decimal is held as a count of 1/kScale units, so any remainder is a fraction: 3 * kScale
      // units read as 3.
      if (units % Decimal::kScale != 0) RaiseNotWhole(column, row);
      return Narrowed(units / Decimal::kScale, column, row);
    }
    case CellKind::Text: {
      const auto number = ParsePlainNumber(column.TextAt(row));
      const auto whole = number ? WholeValue(*number) : std::nullopt;
      // Text that is no number and text with a fraction both end here, with the same message.
      if (!whole) RaiseNotWhole(column, row);
      return Narrowed(*whole, column, row);
    }
    case CellKind::DateTime: RaiseNotWhole(column, row);
  }
  RaiseNotWhole(column, row);
}

double ColumnField::AsFloat() const {
  const Column& column = ColumnData();
  const std::size_t row = dataset_.CurrentRow();
  if (column.IsNull(row)) throw Exception(Say("Null value in the column {0}.", {column.Name()}));
  switch (column.Kind()) {
    // Integers beyond 2^53 may be rounded: 9007199254740993 reads as 9007199254740992.
    case CellKind::Integer: return static_cast<double>(column.IntegerAt(row));
    case CellKind::Double: return column.DoubleAt(row);
    case CellKind::Decimal: return Decimal{column.IntegerAt(row)}.ToDouble();
    case CellKind::Text: {
      const auto number = ParsePlainNumber(column.TextAt(row));
      if (!number) RaiseNotNumeric(column.TextAt(row));
      return DoubleValue(*number);
    }
    case CellKind::DateTime: RaiseNotNumeric(column.TextOf(row));
  }
  // Each case above returns or raises, so this is reached only for a kind outside the enumerators
  // listed.
  RaiseNotNumeric(column.TextOf(row));
}

}  // namespace zrw::runtime
