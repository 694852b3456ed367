// The row order: the sort, and the stepping in sequence or through the table of row keys.
#include "report/row_order.h"

#include <bit>

#include "host/client_dataset.h"
#include "host/exception.h"
#include "host/field.h"

namespace velmaro {

namespace {

constexpr std::array<InputColumn, 4> kRowKeyColumns = {InputColumn::CodigoEmpresa, InputColumn::DataInicial,
                                                       InputColumn::Seq, InputColumn::CodigoFuncContr};

// The 64 bits of a value that is no text: the integer, the double's bits, the decimal's units or the
// milliseconds; 0 for null.
std::uint64_t ScalarBits(const Variant& value) {
  switch (value.Type()) {
    case VariantType::Integer:
      return static_cast<std::uint64_t>(value.AsInteger());
    case VariantType::Double:
      return std::bit_cast<std::uint64_t>(value.AsDouble());
    case VariantType::Decimal:
      return static_cast<std::uint64_t>(value.AsDecimal().units);
    case VariantType::DateTime:
      return static_cast<std::uint64_t>(value.AsDateTime().time_since_epoch().count());
    case VariantType::Null:
    case VariantType::Text:
      break;
  }
  return 0;
}

// Whether `value` equals the one kept as `kind` and `bits`, as Variants compare.
bool Holds(VariantType kind, std::uint64_t bits, const Variant& value,
           const std::vector<std::string>& texts) {
  if (value.Type() != kind) return false;
  switch (kind) {
    case VariantType::Text:
      return texts[bits] == value.AsText();
    case VariantType::Double:
      return std::bit_cast<double>(bits) == value.AsDouble();
    default:
      return ScalarBits(value) == bits;
  }
}

// The current row's key and the bookmark that comes back to it; a text value goes into `texts`.
RowOrder::KeyLine CurrentRowKey(TDataSet& rows, const ColumnPositions& columns,
                                std::vector<std::string>& texts) {
  RowOrder::KeyLine line;
  for (int i = 0; i < RowOrder::KeyLine::kValueCount; ++i) {
    const Variant value = columns.Field(kRowKeyColumns[i]).Value();
    line.kinds[i] = value.Type();
    if (value.Type() == VariantType::Text) {
      line.bits[i] = texts.size();
      texts.push_back(value.AsText());
    } else {
      line.bits[i] = ScalarBits(value);
    }
  }
  line.bookmark = rows.GetBookmark();
  return line;
}

bool CurrentRowHolds(const ColumnPositions& columns, const RowOrder::KeyLine& line,
                     const std::vector<std::string>& texts) {
  for (int i = 0; i < RowOrder::KeyLine::kValueCount; ++i) {
    if (!Holds(line.kinds[i], line.bits[i], columns.Field(kRowKeyColumns[i]).Value(), texts)) return false;
  }
  return true;
}

}  // namespace

void RowOrder::Sort(TDataSet& rows, const ColumnPositions& columns, const std::string& sortFields) {
  rows_ = &rows;
  columns_ = &columns;
  rowCount_ = rows.RecordCount();
  CDS(rows).SetIndexFieldNames(sortFields);
  rows.First();
}

void RowOrder::Start(Stepping stepping) {
  stepping_ = stepping;
  if (stepping_ != Stepping::Keyed) return;
  keyTable_.reserve(rowCount_);
  for (; !rows_->Eof(); rows_->Next()) keyTable_.push_back(CurrentRowKey(*rows_, *columns_, keyTexts_));
  keyLine_ = 0;
  PositionOnKeyLine();
}

bool RowOrder::Advance() {
  if (stepping_ == Stepping::Sequential) {
    rows_->Next();
    return !rows_->Eof();
  }
  ++keyLine_;
  if (keyLine_ >= rowCount_) return false;
  PositionOnKeyLine();
  return true;
}

// A line whose row cannot be reached, or whose row no longer holds the line's key, ends the run rather
// than the report looking complete.
void RowOrder::PositionOnKeyLine() {
  const KeyLine& line = keyTable_[keyLine_];
  if (!rows_->GotoBookmark(line.bookmark) || !CurrentRowHolds(*columns_, line, keyTexts_)) {
    throw Exception("Linha " + std::to_string(keyLine_ + 1) + " da ordem de impressão não encontrada.");
  }
}

}  // namespace velmaro
