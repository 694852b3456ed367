// PrintDetailLine: the amount parameters of a row and, under pTipo "1", its detail section.
#include <array>
#include <string>

#include "host/exception.h"
#include "host/payroll.h"
#include "report/amount_params.h"
#include "report/report_run.h"

namespace velmaro {

namespace {

constexpr int kDetailSection = 8;
constexpr std::string_view kZeroAmount = "0,00";

// The columns of each row total, in their order of addition (T2 adds FGTS before INSS).
constexpr std::array<std::array<Column, kAmountsPerGroup>, kGroupTotalCount> kRowTotalColumns = {{
    {Column::AjusteRemuneracao, Column::AjusteTercoFerias, Column::AjusteInss, Column::AjusteFgts,
     Column::AjustePis},
    {Column::ProvisaoMesRemuneracao, Column::ProvisaoMesTercoFerias, Column::ProvisaoMesFgts,
     Column::ProvisaoMesInss, Column::ProvisaoMesPis},
    {Column::DiferencaPagamentoRemuneracao, Column::DiferencaPagamentoTercoFerias,
     Column::DiferencaPagamentoInss, Column::DiferencaPagamentoFgts, Column::DiferencaPagamentoPis},
}};

// The field's value in its own type; a null would turn the whole total null, so it is refused here,
// where the column is known.
Variant AmountValue(const TField& field) {
  Variant value = field.Value();
  if (value.IsNull()) throw Exception("Valor nulo na coluna " + std::string(field.FieldName()) + ".");
  return value;
}

// The total of five amounts in their own types, added in order with variant addition.
double VariantTotal(const ColumnPositions& fields, const std::array<Column, kAmountsPerGroup>& columns) {
  Variant total = AmountValue(fields.Field(columns[0]));
  for (int i = 1; i < kAmountsPerGroup; ++i) total = total + AmountValue(fields.Field(columns[i]));
  return total.ToDouble();
}

// The same total when every column holds doubles; AsFloat refuses a null naming its column.
double DoubleTotal(const ColumnPositions& fields, const std::array<Column, kAmountsPerGroup>& columns) {
  double total = fields.Field(columns[0]).AsFloat();
  for (int i = 1; i < kAmountsPerGroup; ++i) total += fields.Field(columns[i]).AsFloat();
  return total;
}

}  // namespace

void VelmaroRun::ChooseRowTotalArithmetic() {
  for (int group = 0; group < kGroupTotalCount; ++group) {
    bool allDoubles = true;
    for (Column column : kRowTotalColumns[group])
      allDoubles &= Field(column).DataType() == TFieldType::ftFloat;
    run_.rowTotalInDoubles[group] = allDoubles;
  }
}

void VelmaroRun::PrintDetailLine() {
  for (std::string_view name : kAmountParamNames) params_.SetValues(name, kZeroAmount);
  for (std::string_view name : kGroupTotalNames) params_.SetValues(name, kZeroAmount);

  for (int group = 0; group < kGroupTotalCount; ++group) {
    const auto& columns = kRowTotalColumns[group];
    const double total = run_.rowTotalInDoubles[group] ? DoubleTotal(run_.columns, columns)
                                                       : VariantTotal(run_.columns, columns);
    params_.SetValues(kGroupTotalNames[group], zFormatStr(run_.amountFormat, total));
  }

  // The detail section is printed once or not at all: a refused detail line is not asked again.
  if (params_.GetValues("pTipo") == "1") report_.RepPrintSection(kDetailSection);
}

}  // namespace velmaro
