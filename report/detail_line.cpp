// PrintDetailLine: the amount parameters of a row and, under pTipo "1", its detail section.
#include <array>
#include <string>
#include <utility>

#include "host/exception.h"
#include "host/field.h"
#include "host/format.h"
#include "report/amount_params.h"
#include "report/velmaro_run.h"

namespace velmaro {

namespace {

constexpr int kDetailSection = 8;
constexpr std::string_view kZeroAmount = "0,00";

// An amount of a row total: its column and the level sum it feeds. The sums follow C1 to C15, where the
// payment difference of the one-third bonus comes last (C15), after INSS, FGTS and PIS.
struct RowAmount {
  InputColumn column;
  int sum;
};
using RowTotal = std::array<RowAmount, kAmountsPerGroup>;

// The amounts of each row total, in their order of addition (T2 adds FGTS before INSS).
constexpr std::array<RowTotal, kGroupTotalCount> kRowTotals = {{
    {{{InputColumn::AjusteRemuneracao, 0},
      {InputColumn::AjusteTercoFerias, 1},
      {InputColumn::AjusteInss, 2},
      {InputColumn::AjusteFgts, 3},
      {InputColumn::AjustePis, 4}}},
    {{{InputColumn::ProvisaoMesRemuneracao, 5},
      {InputColumn::ProvisaoMesTercoFerias, 6},
      {InputColumn::ProvisaoMesFgts, 8},
      {InputColumn::ProvisaoMesInss, 7},
      {InputColumn::ProvisaoMesPis, 9}}},
    {{{InputColumn::DiferencaPagamentoRemuneracao, 10},
      {InputColumn::DiferencaPagamentoTercoFerias, 14},
      {InputColumn::DiferencaPagamentoInss, 11},
      {InputColumn::DiferencaPagamentoFgts, 12},
      {InputColumn::DiferencaPagamentoPis, 13}}},
}};

// The field's value in its own type; a null would turn the whole total null, so it is refused here,
// where the column is known.
Variant AmountValue(const TField& field) {
  Variant value = field.Value();
  if (value.IsNull()) throw Exception("Valor nulo na coluna " + std::string(field.FieldName()) + ".");
  return value;
}

// The total of five amounts in their own types, added in order with variant addition; each amount also
// goes into the row's sums as a double, for the level sums.
double VariantTotal(const ColumnPositions& columns, const RowTotal& amounts, RowAmounts& row) {
  Variant total;
  for (int i = 0; i < kAmountsPerGroup; ++i) {
    Variant value = AmountValue(columns.Field(amounts[i].column));
    row.sums[amounts[i].sum] = value.ToDouble();
    total = i == 0 ? std::move(value) : total + value;
  }
  return total.ToDouble();
}

// The same when every column holds doubles; AsFloat refuses a null naming its column.
double DoubleTotal(const ColumnPositions& columns, const RowTotal& amounts, RowAmounts& row) {
  double total = 0;
  for (int i = 0; i < kAmountsPerGroup; ++i) {
    const double value = columns.Field(amounts[i].column).AsFloat();
    row.sums[amounts[i].sum] = value;
    total = i == 0 ? value : total + value;
  }
  return total;
}

}  // namespace

void VelmaroRun::ChooseRowTotalArithmetic() {
  for (int group = 0; group < kGroupTotalCount; ++group) {
    bool allDoubles = true;
    for (const RowAmount& amount : kRowTotals[group]) {
      allDoubles &= Field(amount.column).DataType() == TFieldType::ftFloat;
    }
    run_.amounts.totalInDoubles[group] = allDoubles;
  }
}

void VelmaroRun::PrintDetailLine() {
  for (std::string_view name : kAmountParamNames) params_.SetValues(name, kZeroAmount);
  for (std::string_view name : kGroupTotalNames) params_.SetValues(name, kZeroAmount);

  for (int group = 0; group < kGroupTotalCount; ++group) {
    const RowTotal& amounts = kRowTotals[group];
    const double total = run_.amounts.totalInDoubles[group]
                             ? DoubleTotal(run_.columns, amounts, run_.amounts)
                             : VariantTotal(run_.columns, amounts, run_.amounts);
    params_.SetValues(kGroupTotalNames[group], zFormatStr(kAmountFormat, total));
  }

  // The detail section is printed once or not at all: a refused detail line is not asked again.
  if (params_.GetValues("pTipo") == "1") report_.RepPrintSection(kDetailSection);
}

}  // namespace velmaro
