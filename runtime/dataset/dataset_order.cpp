// Sorting a client dataset by a field list, and the Locate indexes over an order.
#include "runtime/dataset/dataset_order.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <numeric>
#include <string_view>
#include <unordered_map>

#include "runtime/text/hash.h"

namespace zrw::runtime {
namespace {

// Sorting is a radix sort. Each key column gives every row a code that orders as its values do (null
// lowest), read in stored order; the codes of neighbouring keys are packed into one 64-bit key per row,
// and the rows go through stable counting passes of kDigitBits bits of it, the least significant pack
// first. Stability of every pass makes the whole sort stable.

constexpr int kDigitBits = 11;
constexpr std::size_t kBuckets = std::size_t{1} << kDigitBits;
constexpr int kPackBits = 64;

// The rows being ordered and the key of each, moved together by every pass.
struct SortState {
  std::vector<std::int32_t> rows;
  Cells<std::uint64_t> keys;
  std::vector<std::int32_t> scratchRows;
  Cells<std::uint64_t> scratchKeys;
};

// One stable counting pass over the digit of the keys at `shift`; skipped when every key has the
// same digit there.
void SortByDigit(SortState& state, int shift) {
  std::size_t counts[kBuckets] = {};
  for (const std::uint64_t key : state.keys) ++counts[(key >> shift) & (kBuckets - 1)];
  const std::size_t rowCount = state.rows.size();
  std::size_t start = 0;
  for (std::size_t& count : counts) {
    if (count == rowCount) return;
    const std::size_t bucketSize = count;
    count = start;
    start += bucketSize;
  }
  state.scratchRows.resize(rowCount);
  state.scratchKeys.resize_for_overwrite(rowCount);
  for (std::size_t i = 0; i < rowCount; ++i) {
    const std::size_t target = counts[(state.keys[i] >> shift) & (kBuckets - 1)]++;
    state.scratchRows[target] = state.rows[i];
    state.scratchKeys[target] = state.keys[i];
  }
  state.rows.swap(state.scratchRows);
  state.keys.swap(state.scratchKeys);
}

// Orders the rows by `keyOfRow` (indexed by stored row), of which only the lowest `width` bits differ.
void SortByKeys(SortState& state, const Cells<std::uint64_t>& keyOfRow, int width) {
  if (width == 0) return;
  state.keys.resize_for_overwrite(state.rows.size());
  for (std::size_t i = 0; i < state.rows.size(); ++i)
    state.keys[i] = keyOfRow[static_cast<std::size_t>(state.rows[i])];
  for (int shift = 0; shift < width; shift += kDigitBits) SortByDigit(state, shift);
}

int BitWidth(std::uint64_t value) noexcept { return static_cast<int>(std::bit_width(value)); }

// Keys that order as the values: a < b exactly when IntegerKey(a) < IntegerKey(b).
std::uint64_t IntegerKey(std::int64_t value) noexcept {
  return static_cast<std::uint64_t>(value) ^ (1ull << 63);
}

// As IntegerKey for doubles: -0.0 with 0.0, NaN after every number.
std::uint64_t DoubleKey(double value) noexcept {
  if (std::isnan(value)) return ~0ull;
  const auto bits = std::bit_cast<std::uint64_t>(value == 0 ? 0.0 : value);
  return (bits >> 63) != 0 ? ~bits : bits | (1ull << 63);
}

// Packs the codes of the key columns, less significant first, into 64-bit keys, each column's code
// of a row taking the bits above those of the columns before; sorts by the pack whenever the next codes
// would not fit in it. A column's codes go straight into the pack, without a vector of their own.
class KeyPacker {
 public:
  KeyPacker(SortState& state, std::size_t rowCount) : state_(state) { packed_.resize_for_overwrite(rowCount); }

  // Adds the code `codeOf(row)` of every row, all below 2^width.
  template <class CodeOf>
  void Add(int width, CodeOf codeOf) {
    if (width == 0) return;
    if (width_ + width > kPackBits) Flush();
    if (width_ == 0) {
      for (std::size_t row = 0; row < packed_.size(); ++row) packed_[row] = codeOf(row);
    } else {
      for (std::size_t row = 0; row < packed_.size(); ++row) packed_[row] |= codeOf(row) << width_;
    }
    width_ += width;
  }

  void Flush() {
    SortByKeys(state_, packed_, width_);
    width_ = 0;
  }

 private:
  SortState& state_;
  Cells<std::uint64_t> packed_;
  int width_ = 0;
};

// The codes of a column of numbers: the value's key above the smallest, null coded 0 below every
// value; when values span all 64 bits, the nulls get codes of their own, more significant.
template <class KeyOf>
void AddNumberCodes(KeyPacker& packer, const Column& column, KeyOf keyOf) {
  const std::size_t rowCount = column.Size();
  std::uint64_t lowest = ~0ull;
  std::uint64_t highest = 0;
  bool anyNull = false;
  for (std::size_t row = 0; row < rowCount; ++row) {
    if (column.IsNull(row)) {
      anyNull = true;
      continue;
    }
    const std::uint64_t key = keyOf(row);
    lowest = std::min(lowest, key);
    highest = std::max(highest, key);
  }
  if (lowest > highest) return;  // nulls only: one value
  const std::uint64_t range = highest - lowest;
  const bool separateNulls = anyNull && range == ~0ull;
  const std::uint64_t nullBelow = anyNull && !separateNulls ? 1 : 0;
  packer.Add(BitWidth(range + nullBelow), [&](std::size_t row) -> std::uint64_t {
    return column.IsNull(row) ? 0 : keyOf(row) - lowest + nullBelow;
  });
  if (separateNulls) {
    packer.Add(1, [&](std::size_t row) -> std::uint64_t { return column.IsNull(row) ? 0 : 1; });
  }
}

// The codes of a column of texts, byte-wise: each distinct text's rank among them (key columns hold
// few distinct texts, so ranking them is cheap), null ranking 0.
void AddTextCodes(KeyPacker& packer, const Column& column) {
  const std::size_t rowCount = column.Size();
  std::unordered_map<std::string_view, std::uint32_t> idOfText;
  std::vector<std::string_view> texts;
  Cells<std::uint32_t> ids;
  ids.resize_for_overwrite(rowCount);
  for (std::size_t row = 0; row < rowCount; ++row) {
    if (column.IsNull(row)) continue;
    const auto [entry, added] =
        idOfText.try_emplace(column.TextAt(row), static_cast<std::uint32_t>(texts.size()));
    if (added) texts.push_back(entry->first);
    ids[row] = entry->second;
  }
  std::vector<std::uint32_t> byText(texts.size());
  std::iota(byText.begin(), byText.end(), 0);
  std::sort(byText.begin(), byText.end(), [&texts](std::uint32_t left, std::uint32_t right) {
    return texts[left] < texts[right];  // char_traits compares as unsigned bytes
  });
  std::vector<std::uint64_t> rankOfId(texts.size());
  for (std::size_t rank = 0; rank < byText.size(); ++rank) rankOfId[byText[rank]] = rank + 1;
  packer.Add(BitWidth(texts.size()), [&](std::size_t row) -> std::uint64_t {
    return column.IsNull(row) ? 0 : rankOfId[ids[row]];
  });
}

void AddCodes(KeyPacker& packer, const Column& column) {
  switch (column.Kind()) {
    case CellKind::Double:
      return AddNumberCodes(packer, column, [&column](std::size_t row) { return DoubleKey(column.DoubleAt(row)); });
    case CellKind::Text:
      return AddTextCodes(packer, column);
    default:
      return AddNumberCodes(packer, column, [&column](std::size_t row) { return IntegerKey(column.IntegerAt(row)); });
  }
}

constexpr std::uint64_t kNullHash = 0x6a09e667f3bcc909ull;

std::uint64_t ScalarHash(CellKind kind, std::uint64_t bits) noexcept {
  return HashCombine(static_cast<std::uint64_t>(kind) + 1, HashWord(bits));
}

// 0.0 and -0.0 are equal, so they hash alike.
std::uint64_t DoubleBits(double value) noexcept {
  return std::bit_cast<std::uint64_t>(value == 0 ? 0.0 : value);
}

std::uint64_t CellHash(const Column& column, std::size_t row) noexcept {
  if (column.IsNull(row)) return kNullHash;
  switch (column.Kind()) {
    case CellKind::Double:
      return ScalarHash(CellKind::Double, DoubleBits(column.DoubleAt(row)));
    case CellKind::Text:
      return ScalarHash(CellKind::Text, HashBytes(column.TextAt(row)));
    default:
      return ScalarHash(column.Kind(), static_cast<std::uint64_t>(column.IntegerAt(row)));
  }
}

std::uint64_t ValueHash(const Variant& value) noexcept {
  switch (value.Type()) {
    case VariantType::Null:
      return kNullHash;
    case VariantType::Integer:
      return ScalarHash(CellKind::Integer, static_cast<std::uint64_t>(value.AsInteger()));
    case VariantType::Double:
      return ScalarHash(CellKind::Double, DoubleBits(value.AsDouble()));
    case VariantType::Decimal:
      return ScalarHash(CellKind::Decimal, static_cast<std::uint64_t>(value.AsDecimal().units));
    case VariantType::Text:
      return ScalarHash(CellKind::Text, HashBytes(value.AsText()));
    case VariantType::DateTime:
      return ScalarHash(CellKind::DateTime,
                        static_cast<std::uint64_t>(value.AsDateTime().time_since_epoch().count()));
  }
  return kNullHash;
}

bool CellsEqual(const Column& column, std::size_t left, std::size_t right) noexcept {
  const bool leftNull = column.IsNull(left);
  if (leftNull || column.IsNull(right)) return leftNull && column.IsNull(right);
  switch (column.Kind()) {
    case CellKind::Double:
      return column.DoubleAt(left) == column.DoubleAt(right);
    case CellKind::Text:
      return column.TextAt(left) == column.TextAt(right);
    default:
      return column.IntegerAt(left) == column.IntegerAt(right);
  }
}

bool CellEquals(const Column& column, std::size_t row, const Variant& value) noexcept {
  if (value.IsNull() || column.IsNull(row)) return value.IsNull() && column.IsNull(row);
  switch (column.Kind()) {
    case CellKind::Integer:
      return value.Type() == VariantType::Integer && value.AsInteger() == column.IntegerAt(row);
    case CellKind::Double:
      return value.Type() == VariantType::Double && value.AsDouble() == column.DoubleAt(row);
    case CellKind::Decimal:
      return value.Type() == VariantType::Decimal && value.AsDecimal().units == column.IntegerAt(row);
    case CellKind::Text:
      return value.Type() == VariantType::Text && value.AsText() == column.TextAt(row);
    case CellKind::DateTime:
      return value.Type() == VariantType::DateTime &&
             value.AsDateTime().time_since_epoch().count() == column.IntegerAt(row);
  }
  return false;
}

}  // namespace

std::vector<std::int32_t> SortedOrder(const Table& table, std::span<const int> keyColumns,
                                      std::vector<std::int32_t> appended) {
  SortState state;
  state.rows = std::move(appended);
  KeyPacker packer(state, table.RowCount());
  for (auto key = keyColumns.rbegin(); key != keyColumns.rend(); ++key)
    AddCodes(packer, table.columns[static_cast<std::size_t>(*key)]);
  packer.Flush();
  return std::move(state.rows);
}

LocateIndex::LocateIndex(const Table& table, std::vector<int> keyColumns)
    : table_(&table),
      keyColumns_(std::move(keyColumns)),
      firstRows_(table.RowCount(), KeyHash{this}, KeyEqual{this}) {
  // Visiting rows in order keeps the first of equal keys: insert leaves an existing key alone.
  for (std::size_t row = 0; row < table.RowCount(); ++row) firstRows_.insert(static_cast<std::int32_t>(row));
}

std::int64_t LocateIndex::Find(std::span<const Variant> values) const {
  const auto found = firstRows_.find(values);
  return found == firstRows_.end() ? -1 : *found;
}

std::size_t LocateIndex::KeyHash::operator()(std::int32_t row) const noexcept {
  std::uint64_t hash = 0;
  for (const int column : index->keyColumns_) {
    hash = HashCombine(hash, CellHash(index->table_->columns[static_cast<std::size_t>(column)],
                                      static_cast<std::size_t>(row)));
  }
  return ToSizeHash(hash);
}

std::size_t LocateIndex::KeyHash::operator()(Probe values) const noexcept {
  std::uint64_t hash = 0;
  for (const Variant& value : values) hash = HashCombine(hash, ValueHash(value));
  return ToSizeHash(hash);
}

bool LocateIndex::KeyEqual::operator()(std::int32_t left, std::int32_t right) const noexcept {
  for (const int column : index->keyColumns_) {
    if (!CellsEqual(index->table_->columns[static_cast<std::size_t>(column)], static_cast<std::size_t>(left),
                    static_cast<std::size_t>(right))) {
      return false;
    }
  }
  return true;
}

bool LocateIndex::KeyEqual::operator()(Probe values, std::int32_t row) const noexcept {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!CellEquals(index->table_->columns[static_cast<std::size_t>(index->keyColumns_[i])],
                    static_cast<std::size_t>(row), values[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace zrw::runtime
