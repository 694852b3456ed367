// The row order: the sort the options choose, and the stepping from one row to the next, in sequence
// (pQuebra 1) or through the table of row keys taken right after the sort (pQuebra 2).
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "host/exception.h"
#include "report/velmaro_run.h"

namespace velmaro {

namespace {

// The hierarchy's group keys, then the employee (by code or by name) and last DATAINICIAL.
std::string SortFields(std::string_view groupFields, std::int32_t poStepFuncionario) {
  std::string fields(groupFields);
  fields += poStepFuncionario == 0 ? ";CodigoFuncContr" : ";NOMEFUNC";
  fields += ";DATAINICIAL";
  return fields;
}

using KeyLine = RowOrder::KeyLine;

constexpr std::array<InputColumn, KeyLine::kValueCount> kRowKeyColumns = {
    InputColumn::CodigoEmpresa, InputColumn::DataInicial, InputColumn::Seq, InputColumn::CodigoFuncContr};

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

// The current row's key and the bookmark that comes back to it. Rows may share a key, so the bookmark,
// not the key, tells them apart.
KeyLine CurrentRowKey(ReportRun& run) {
  KeyLine line;
  for (int i = 0; i < KeyLine::kValueCount; ++i) {
    const Variant value = run.columns.Field(kRowKeyColumns[i]).Value();
    line.kinds[i] = value.Type();
    if (value.Type() == VariantType::Text) {
      line.bits[i] = run.order.keyTexts.size();
      run.order.keyTexts.push_back(value.AsText());
    } else {
      line.bits[i] = ScalarBits(value);
    }
  }
  line.bookmark = run.dataset->GetBookmark();
  return line;
}

bool CurrentRowHoldsKey(const ReportRun& run, const KeyLine& line) {
  for (int i = 0; i < KeyLine::kValueCount; ++i) {
    if (!Holds(line.kinds[i], line.bits[i], run.columns.Field(kRowKeyColumns[i]).Value(),
               run.order.keyTexts)) {
      return false;
    }
  }
  return true;
}

// Makes the row of line `keyLine` current; a line whose row cannot be reached, or whose row no longer
// holds the line's key, ends the run rather than the report looking complete.
void PositionOnKeyLine(ReportRun& run) {
  const KeyLine& line = run.order.keyTable[run.order.keyLine];
  if (!run.dataset->GotoBookmark(line.bookmark) || !CurrentRowHoldsKey(run, line)) {
    throw Exception("Linha " + std::to_string(run.order.keyLine + 1) +
                    " da ordem de impressão não encontrada.");
  }
}

// Copies the key of every row, in sort order, into the table and comes back to the first row.
void TakeRowKeys(ReportRun& run) {
  run.order.keyTable.reserve(run.order.rowCount);
  for (; !run.dataset->Eof(); run.dataset->Next()) run.order.keyTable.push_back(CurrentRowKey(run));
  run.order.keyLine = 0;
  PositionOnKeyLine(run);
}

}  // namespace

void VelmaroRun::PrepareRowOrder() {
  run_.order.rowCount = run_.dataset->RecordCount();
  CDS(*run_.dataset)
      .SetIndexFieldNames(SortFields(run_.hierarchy.sortFields, run_.options.poStepFuncionario));
  run_.dataset->First();

  if (!run_.hierarchy.stepping) {
    throw Exception("Valor de pQuebra inválido: " + std::to_string(run_.options.pQuebra) + ".");
  }
  if (run_.hierarchy.stepping == Stepping::Keyed) TakeRowKeys(run_);
  ReadGroupKeys(run_.columns, run_.currentKeys);
}

void VelmaroRun::AdvanceRow() {
  if (run_.hierarchy.stepping == Stepping::Sequential) {
    run_.dataset->Next();
    run_.order.moreRows = !run_.dataset->Eof();
  } else {
    ++run_.order.keyLine;
    run_.order.moreRows = run_.order.keyLine < run_.order.rowCount;
    if (run_.order.moreRows) PositionOnKeyLine(run_);
  }
  // Without a further row the run stays on the row just processed, whose keys are still current.
  if (run_.order.moreRows) ReadGroupKeys(run_.columns, run_.currentKeys);
  run_.change = RowChange::Between(run_.currentKeys, run_.previousKeys, run_.order.moreRows,
                                   run_.hierarchy.pageEndKeys);
}

}  // namespace velmaro
