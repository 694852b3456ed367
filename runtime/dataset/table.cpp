// Column storage of the client dataset.
#include "runtime/dataset/table.h"

#include <limits>

#include "host/exception.h"
#include "port/compiler.h"
#include "runtime/date_text.h"
#include "runtime/names.h"
#include "runtime/text/number_text.h"
#include "runtime/text/messages.h"

namespace zrw::runtime {

// Holds a dataset's cells by column, from the choice of storage to appending, reading back,
// reordering and widening. The field type picks a cell kind when a column is constructed, and
// later appends, reads and reorders switch on that kind to reach integers_, doubles_ or the pair
// textBytes_ and textSpans_. Values of mixed types pass through Converted first and AppendValue
// second. Each append adds one cell, adds a null flag if the column has flags, and raises size_,
// so these must stay in step. Reorder exchanges the vectors with scratch buffers, while WidenTo
// rebuilds the column under another type.
CellKind CellKindOf(TFieldType type) {
  switch (type) {
    case TFieldType::ftInteger: return CellKind::Integer;
    case TFieldType::ftFloat: return CellKind::Double;
    case TFieldType::ftBCD: return CellKind::Decimal;
    case TFieldType::ftString: return CellKind::Text;
    case TFieldType::ftDate:
    case TFieldType::ftDateTime: return CellKind::DateTime;
    case TFieldType::ftUnknown: break;
  }
  throw Exception(Tr("Unknown field type."));
}

const char* FieldTypeName(TFieldType type) {
  switch (type) {
    case TFieldType::ftInteger: return Tr("integer");
    case TFieldType::ftFloat: return Tr("real");
    case TFieldType::ftBCD: return Tr("decimal");
    case TFieldType::ftString: return Tr("text");
    case TFieldType::ftDate: return Tr("date");
    case TFieldType::ftDateTime: return Tr("date and time");
    case TFieldType::ftUnknown: break;
  }
  return Tr("unknown");
}

// Raises for ftUnknown through CellKindOf, so a constructed column has a kind that the switches
// below can handle.
Column::Column(std::string name, TFieldType type) : name_(std::move(name)), type_(type), kind_(CellKindOf(type)) {}

Variant Column::ValueAt(std::size_t row) const {
  if (IsNull(row)) return {};
  switch (kind_) {
    case CellKind::Integer: return Variant(integers_[row]);
    case CellKind::Double: return Variant(doubles_[row]);
    // The stored number is already in the decimal's units, so it is wrapped without scaling;
    // FromInteger here would multiply it a second time.
    case CellKind::Decimal: return Variant(Decimal{integers_[row]});
    case CellKind::Text: return Variant(std::string(TextAt(row)));
    case CellKind::DateTime: return Variant(TDateTime(std::chrono::milliseconds(integers_[row])));
  }
  return {};
}

std::string Column::TextOf(std::size_t row) const {
  if (IsNull(row)) return {};
  switch (kind_) {
    case CellKind::Integer: return IntegerText(integers_[row]);
    case CellKind::Double: return DoubleText(doubles_[row]);
    case CellKind::Decimal: return Decimal{integers_[row]}.ToString();
    case CellKind::Text: return std::string(TextAt(row));
    case CellKind::DateTime: return DateTimeText(TDateTime(std::chrono::milliseconds(integers_[row])));
  }
  return {};
}

void Column::AppendNull() {
  // With three values stored and no null yet, this writes flags 0, 0, 0 and the next line adds 1.
  // It must run before nullCount_ rises, because a nonzero count means the flags are in place.
  if (nullCount_ == 0) nulls_.assign(size_, 0);  // the flags exist from the first null on
  nulls_.push_back(1);
  ++nullCount_;
  ++size_;
  // A null still takes a placeholder cell, so that a row number indexes the value vector directly.
  // For a text it is an empty span at the current end of the bytes.
  switch (kind_) {
    case CellKind::Double: doubles_.push_back(0); break;
    case CellKind::Text: textSpans_.push_back({static_cast<std::uint32_t>(textBytes_.size()), 0}); break;
    default: integers_.push_back(0); break;
  }
}

Column::TextSpan Column::AppendedSpan(std::string_view value) {
  // Only the row just before is compared. Appending "A", "A", "B" gives the spans {0,1}, {0,1},
  // {1,1} over the bytes "AB", whereas "A", "B", "A" stores "A" twice.
  if (!textSpans_.empty()) {
    const TextSpan last = textSpans_.back();
    if (std::string_view(textBytes_.data() + last.start, last.size) == value) return last;
  }
  // Every span then starts and ends within 32 bits; a reorder only ever keeps fewer bytes.
  constexpr std::size_t kMostBytes = std::numeric_limits<std::uint32_t>::max();
  // The room left is found by subtraction, so the test cannot wrap around as a sum of the two
  // sizes could.
  if (value.size() > kMostBytes - textBytes_.size()) throw Exception(Say("The texts of the field {0} pass 4 GiB.", {name_}));
  const TextSpan span{static_cast<std::uint32_t>(textBytes_.size()), static_cast<std::uint32_t>(value.size())};
  textBytes_.append(value.data(), value.size());
  return span;
}

void Column::AppendText(std::string_view value) {
  // The span comes first because it can raise. The row is not yet counted then, so size_ still
  // agrees with the number of spans.
  const TextSpan span = AppendedSpan(value);
  AppendNotNull();
  textSpans_.push_back(span);
}

// Widens only where the column's kind takes the value: integer 3 becomes 3.0 in a double column
// and 30,000 units in a decimal one. A double is refused by integer and decimal columns, and a
// null passes through for any kind.
Variant Column::Converted(const Variant& value) const {
  const VariantType given = value.Type();
  if (given == VariantType::Null) return value;
  switch (kind_) {
    case CellKind::Integer:
      if (given == VariantType::Integer) return value;
      break;
    case CellKind::Double:
      if (given == VariantType::Double) return value;
      if (given == VariantType::Integer) return Variant(static_cast<double>(value.AsInteger()));
      break;
    case CellKind::Decimal:
      if (given == VariantType::Decimal) return value;
      if (given == VariantType::Integer) return Variant(Decimal::FromInteger(value.AsInteger()));
      break;
    case CellKind::Text: return Variant(value.ToString());
    case CellKind::DateTime:
      if (given == VariantType::DateTime) return value;
      break;
  }
  throw Exception(Say("Value '{0}' does not fit the field {1} of type {2}.", {value.ToString(), name_, FieldTypeName(type_)}));
}

void Column::AppendValue(const Variant& converted) {
  if (converted.IsNull()) return AppendNull();
  switch (kind_) {
    case CellKind::Integer: return AppendInteger(converted.AsInteger());
    case CellKind::Double: return AppendDouble(converted.AsDouble());
    // Decimals and date-times go in as bare integers, units and milliseconds, which is the form
    // ValueAt and TextOf rebuild them from.
    case CellKind::Decimal: return AppendInteger(converted.AsDecimal().units);
    case CellKind::Text: return AppendText(converted.AsText());
    case CellKind::DateTime: return AppendInteger(converted.AsDateTime().time_since_epoch().count());
  }
}

void Column::Clear() noexcept {
  integers_.clear();
  doubles_.clear();
  textBytes_.clear();
  textSpans_.clear();
  nulls_.clear();
  // Must return to zero together with the flags: otherwise the next null would skip filling in the
  // flags of the rows before it.
  nullCount_ = 0;
  size_ = 0;
}

// For texts this makes room for the spans alone; the bytes still grow as texts are appended, since
// their length is not known from the row count.
void Column::Reserve(std::size_t rows) {
  switch (kind_) {
    case CellKind::Double: doubles_.reserve(rows); break;
    case CellKind::Text: textSpans_.reserve(rows); break;
    default: integers_.reserve(rows); break;
  }
}

void Column::ShrinkToFit() {
  integers_.shrink_to_fit();
  doubles_.shrink_to_fit();
  textBytes_.shrink_to_fit();
  textSpans_.shrink_to_fit();
  nulls_.shrink_to_fit();
}

namespace {

// The reads of a reorder are scattered: each cell is asked for this many rows ahead, so that the
// misses overlap.
constexpr std::size_t kAhead = 16;

// Gathers `cells` in `order` into `scratch`, then swaps the two.
template <class T>
void Gather(Cells<T>& cells, std::span<const std::int32_t> order, Cells<T>& scratch) {
  // Each of the count elements is written before the swap, so nothing that scratch held from
  // another column shows through.
  const std::size_t count = order.size();
  scratch.resize_for_overwrite(count);
  const T* const from = cells.data();
  T* const to = scratch.data();
  // Keeps order[i + kAhead] inside the order: with 20 rows the first loop covers rows 0 to 3 and
  // the second the other 16; with 16 or fewer the first loop is skipped.
  const std::size_t prefetched = count > kAhead ? count - kAhead : 0;
  std::size_t i = 0;
  for (; i < prefetched; ++i) {
    zrw::port::Prefetch(from + order[i + kAhead]);
    to[i] = from[order[i]];
  }
  for (; i < count; ++i) to[i] = from[order[i]];
  cells.swap(scratch);
}

}  // namespace

// The texts are copied into a new buffer in the new order too, so that reading the rows in that order
// walks the bytes forwards; in that order runs of rows share a text more still. The span of a row is
// asked for twice as far ahead as its bytes.
void Column::ReorderTexts(std::span<const std::int32_t> order, ReorderScratch& scratch) {
  const std::size_t count = order.size();
  Cells<char>& bytes = scratch.textBytes;
  // The buffer may hold the old bytes of a column reordered earlier, and new spans count from its
  // start.
  bytes.clear();
  bytes.reserve(textBytes_.size());
  Cells<TextSpan>& spans = scratch.textSpans;
  spans.resize_for_overwrite(count);
  const TextSpan* const from = textSpans_.data();
  const char* const text = textBytes_.data();
  TextSpan* const to = spans.data();
  // No span ends past the bytes, so the first row matches no row before it.
  constexpr TextSpan kNoRow{~std::uint32_t{0}, ~std::uint32_t{0}};
  // placedOld is the last row's span in the old bytes and placedNew the span of its text in the
  // new ones.
  TextSpan placedOld = kNoRow;
  TextSpan placedNew = kNoRow;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + 2 * kAhead < count) zrw::port::Prefetch(from + order[i + 2 * kAhead]);
    if (i + kAhead < count) zrw::port::Prefetch(text + from[order[i + kAhead]].start);
    const TextSpan span = from[order[i]];
    // A row sharing the bytes of the row placed before it shares the new ones too, without comparing;
    // one holding the same text in other bytes shares them after the comparison.
    if (span != placedOld) {
      // For "A", "B", "A" stored at 0, 1 and 2, the order 0, 2, 1 places "A" once. Row 2 has
      // another span but equal text, so it reuses {0,1}, and "B" follows at {1,1}.
      const std::string_view value(text + span.start, span.size);
      if (placedNew == kNoRow || std::string_view(bytes.data() + placedNew.start, placedNew.size) != value) {
        placedNew = TextSpan{static_cast<std::uint32_t>(bytes.size()), span.size};
        bytes.append(value.data(), value.size());
      }
      // Updated even when no bytes were added, so that further rows with this old span skip the
      // comparison.
      placedOld = span;
    }
    to[i] = placedNew;
  }
  textBytes_.swap(bytes);
  textSpans_.swap(spans);
}

// The order must name each row once, because size_ and nullCount_ are left as they are.
void Column::Reorder(std::span<const std::int32_t> order, ReorderScratch& scratch) {
  // Without nulls the flag vector is empty, and gathering from it would read past its end.
  if (nullCount_ != 0) Gather(nulls_, order, scratch.nulls);
  switch (kind_) {
    case CellKind::Double: Gather(doubles_, order, scratch.doubles); break;
    case CellKind::Text: ReorderTexts(order, scratch); break;
    default: Gather(integers_, order, scratch.integers); break;
  }
}

// The target must be a text or double type, since a target that is not text receives doubles. The
// column is replaced only after the last row is converted, so an exception on the way leaves it as
// it was.
void Column::WidenTo(TFieldType type) {
  Column widened(name_, type);
  widened.Reserve(Size());
  for (std::size_t row = 0; row < Size(); ++row) {
    if (IsNull(row)) {
      widened.AppendNull();
    } else if (widened.kind_ == CellKind::Text) {
      widened.AppendText(TextOf(row));
    } else {
      widened.AppendDouble(kind_ == CellKind::Double ? doubles_[row] : static_cast<double>(integers_[row]));
    }
  }
  *this = std::move(widened);
}

int Table::Find(std::string_view name) const noexcept {
  // If two names differ only in case, the leftmost column wins.
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (EqualsIgnoreCase(columns[i].Name(), name)) return static_cast<int>(i);
  }
  return -1;
}

int Table::IndexOf(std::string_view name) const {
  const int index = Find(name);
  if (index < 0) throw Exception(Say("Field '{0}' not found.", {name}));
  return index;
}

}  // namespace zrw::runtime
