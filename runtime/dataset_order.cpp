// Sorting a client dataset by a field list, and the Locate indexes over an order.
#include "runtime/dataset_order.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <numeric>

namespace zrw::runtime {
namespace {

// Computes the order of a table's rows under a list of key columns, and finds the first place in
// such an order that holds a given key. SortedOrder sorts row numbers and leaves the table
// untouched. LocateIndex then keeps a hash set of positions in an order, and its functors go from
// position to row to cells whenever they hash or compare. Lookups hash the given values instead of
// a row, so the cell and value versions of hashing and equality must agree. The index points to
// the table and the order without copying them, so both must outlive it and stay unchanged.
template <class T>
int CompareValues(T left, T right) noexcept {
  return left < right ? -1 : (right < left ? 1 : 0);
}

// CompareValues gives 0 when either side is NaN, as both tests fail. The second line then puts NaN
// after the numbers, 1 - 0 = 1, and makes two NaNs equal, which gives the sort the consistent
// ordering it requires.
int CompareDoubles(double left, double right) noexcept {
  if (const int order = CompareValues(left, right); order != 0) return order;
  return static_cast<int>(std::isnan(left)) - static_cast<int>(std::isnan(right));
}

// Orders two rows of one column: null first, then by the column's kind.
int CompareCells(const Column& column, std::size_t left, std::size_t right) noexcept {
  const bool leftNull = column.IsNull(left);
  const bool rightNull = column.IsNull(right);
  // With only the left cell null this is 0 - 1 = -1, so nulls lead; two nulls give 0 and leave the
  // decision to the next key.
  if (leftNull || rightNull) return static_cast<int>(rightNull) - static_cast<int>(leftNull);
  switch (column.Kind()) {
    case CellKind::Double: return CompareDoubles(column.DoubleAt(left), column.DoubleAt(right));
    // Compares bytes, so case counts and "B" sorts before "a".
    case CellKind::Text: return column.TextAt(left).compare(column.TextAt(right));
    default: return CompareValues(column.IntegerAt(left), column.IntegerAt(right));
  }
}

constexpr std::uint64_t kNullHash = 0x6a09e667f3bcc909ull;

// The seed is mixed in unevenly, so the order of the keys matters: columns holding (1, 2) and (2,
// 1) generally hash differently.
std::uint64_t Combine(std::uint64_t seed, std::uint64_t value) noexcept {
  return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

// The kind seeds the hash, so equal bits of different kinds, such as integer 5 and 5 decimal
// units, are kept apart.
std::uint64_t ScalarHash(CellKind kind, std::uint64_t bits) noexcept {
  return Combine(static_cast<std::uint64_t>(kind) + 1, bits * 0x9e3779b97f4a7c15ull);
}

// 0.0 and -0.0 are equal, so they hash alike.
std::uint64_t DoubleBits(double value) noexcept { return std::bit_cast<std::uint64_t>(value == 0 ? 0.0 : value); }

// Must give the same result as ValueHash for an equal value of the column's kind. A change to one
// without the other makes lookups miss keys that are present.
std::uint64_t CellHash(const Column& column, std::size_t row) noexcept {
  if (column.IsNull(row)) return kNullHash;
  switch (column.Kind()) {
    case CellKind::Double: return ScalarHash(CellKind::Double, DoubleBits(column.DoubleAt(row)));
    case CellKind::Text: return ScalarHash(CellKind::Text, std::hash<std::string_view>{}(column.TextAt(row)));
    default: return ScalarHash(column.Kind(), static_cast<std::uint64_t>(column.IntegerAt(row)));
  }
}

std::uint64_t ValueHash(const Variant& value) noexcept {
  switch (value.Type()) {
    case VariantType::Null: return kNullHash;
    case VariantType::Integer: return ScalarHash(CellKind::Integer, static_cast<std::uint64_t>(value.AsInteger()));
    case VariantType::Double: return ScalarHash(CellKind::Double, DoubleBits(value.AsDouble()));
    case VariantType::Decimal: return ScalarHash(CellKind::Decimal, static_cast<std::uint64_t>(value.AsDecimal().units));
    case VariantType::Text: return ScalarHash(CellKind::Text, std::hash<std::string_view>{}(value.AsText()));
    case VariantType::DateTime:
      return ScalarHash(CellKind::DateTime, static_cast<std::uint64_t>(value.AsDateTime().time_since_epoch().count()));
  }
  return kNullHash;
}

bool CellsEqual(const Column& column, std::size_t left, std::size_t right) noexcept {
  const bool leftNull = column.IsNull(left);
  // Null matches null here, so rows with null keys form one group in the index.
  if (leftNull || column.IsNull(right)) return leftNull && column.IsNull(right);
  switch (column.Kind()) {
    case CellKind::Double: return column.DoubleAt(left) == column.DoubleAt(right);
    case CellKind::Text: return column.TextAt(left) == column.TextAt(right);
    default: return column.IntegerAt(left) == column.IntegerAt(right);
  }
}

// The types must match exactly: integer 5 does not equal 5.0 in a double column. Values to look up
// therefore need the column's type first, as Column::Converted gives them.
bool CellEquals(const Column& column, std::size_t row, const Variant& value) noexcept {
  if (value.IsNull() || column.IsNull(row)) return value.IsNull() && column.IsNull(row);
  switch (column.Kind()) {
    case CellKind::Integer:
      return value.Type() == VariantType::Integer && value.AsInteger() == column.IntegerAt(row);
    case CellKind::Double: return value.Type() == VariantType::Double && value.AsDouble() == column.DoubleAt(row);
    case CellKind::Decimal:
      return value.Type() == VariantType::Decimal && value.AsDecimal().units == column.IntegerAt(row);
    case CellKind::Text: return value.Type() == VariantType::Text && value.AsText() == column.TextAt(row);
    case CellKind::DateTime:
      return value.Type() == VariantType::DateTime &&
             value.AsDateTime().time_since_epoch().count() == column.IntegerAt(row);
  }
  return false;
}

}  // namespace

// Row i of the result is the number of the row that belongs at place i. Keys 3, 1, 3 give 1, 0, 2;
// without key columns the rows keep their order.
std::vector<std::int32_t> SortedOrder(const Table& table, std::span<const int> keyColumns) {
  std::vector<std::int32_t> order(table.RowCount());
  std::iota(order.begin(), order.end(), 0);
  std::vector<const Column*> keys;
  for (const int index : keyColumns) keys.push_back(&table.columns[static_cast<std::size_t>(index)]);
  // Stability keeps rows with equal keys in table order, so the first match of a key is also its
  // earliest row.
  std::stable_sort(order.begin(), order.end(), [&keys](std::int32_t left, std::int32_t right) {
    for (const Column* key : keys) {
      if (const int order = CompareCells(*key, static_cast<std::size_t>(left), static_cast<std::size_t>(right))) {
        return order < 0;
      }
    }
    return false;
  });
  return order;
}

// The functors hold this index's address and read its members during the inserts, which is why
// filling waits for the body, when the members are set.
LocateIndex::LocateIndex(const Table& table, const std::vector<std::int32_t>& order, std::vector<int> keyColumns)
    : table_(&table),
      order_(&order),
      keyColumns_(std::move(keyColumns)),
      firstPositions_(order.size(), KeyHash{this}, KeyEqual{this}) {
  // Visiting positions in order keeps the first of equal keys: insert leaves an existing key alone.
  for (std::size_t position = 0; position < order.size(); ++position) {
    // For keys 7, 7, 9 in order, the set ends up with positions 0 and 2.
    firstPositions_.insert(static_cast<std::int32_t>(position));
  }
}

// Expects one value per key column, in the same sequence. The result is a position in the order,
// not a row number, or -1 when the key is absent.
std::int64_t LocateIndex::Find(std::span<const Variant> values) const {
  const auto found = firstPositions_.find(values);
  return found == firstPositions_.end() ? -1 : *found;
}

std::size_t LocateIndex::KeyHash::operator()(std::int32_t position) const noexcept {
  const auto row = static_cast<std::size_t>((*index->order_)[static_cast<std::size_t>(position)]);
  std::uint64_t hash = 0;
  for (const int column : index->keyColumns_) {
    hash = Combine(hash, CellHash(index->table_->columns[static_cast<std::size_t>(column)], row));
  }
  return hash;
}

// Folds from 0 in key sequence exactly as the position version does; both must change together.
std::size_t LocateIndex::KeyHash::operator()(Probe values) const noexcept {
  std::uint64_t hash = 0;
  for (const Variant& value : values) hash = Combine(hash, ValueHash(value));
  return hash;
}

bool LocateIndex::KeyEqual::operator()(std::int32_t left, std::int32_t right) const noexcept {
  const auto& order = *index->order_;
  const auto leftRow = static_cast<std::size_t>(order[static_cast<std::size_t>(left)]);
  const auto rightRow = static_cast<std::size_t>(order[static_cast<std::size_t>(right)]);
  for (const int column : index->keyColumns_) {
    if (!CellsEqual(index->table_->columns[static_cast<std::size_t>(column)], leftRow, rightRow)) return false;
  }
  return true;
}

// Values pair with key columns by index, so there must be no more values than key columns.
bool LocateIndex::KeyEqual::operator()(Probe values, std::int32_t position) const noexcept {
  const auto row = static_cast<std::size_t>((*index->order_)[static_cast<std::size_t>(position)]);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!CellEquals(index->table_->columns[static_cast<std::size_t>(index->keyColumns_[i])], row, values[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace zrw::runtime
