// AccumulateRow and PublishLevelTotals: the sums and distinct-employee counts of the five levels, and
// their publication into the footer parameters.
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "host/payroll.h"
#include "report/amount_params.h"
#include "report/decimal_text.h"
#include "report/key_changes.h"
#include "report/report_run.h"

namespace velmaro {

namespace {

// Each summed column with the index of its sum: the sums follow C1 to C15, where the payment
// difference of the one-third bonus comes last (C15), after INSS, FGTS and PIS.
struct SummedColumn {
  Column column;
  int sum;
};
constexpr std::array<SummedColumn, kSumCount> kSummedColumns = {{
    {Column::AjusteRemuneracao, 0},
    {Column::AjusteTercoFerias, 1},
    {Column::AjusteInss, 2},
    {Column::AjusteFgts, 3},
    {Column::AjustePis, 4},
    {Column::ProvisaoMesRemuneracao, 5},
    {Column::ProvisaoMesTercoFerias, 6},
    {Column::ProvisaoMesInss, 7},
    {Column::ProvisaoMesFgts, 8},
    {Column::ProvisaoMesPis, 9},
    {Column::DiferencaPagamentoRemuneracao, 10},
    {Column::DiferencaPagamentoTercoFerias, 14},
    {Column::DiferencaPagamentoInss, 11},
    {Column::DiferencaPagamentoFgts, 12},
    {Column::DiferencaPagamentoPis, 13},
    {Column::ValorSal, 15},
}};
constexpr int kSalarySum = 15;

constexpr std::uint32_t kNeverCounted = std::numeric_limits<std::uint32_t>::max();
constexpr std::array<std::uint32_t, kLevelCount> kNeverCountedOnAnyLevel = {
    kNeverCounted, kNeverCounted, kNeverCounted, kNeverCounted, kNeverCounted};

std::uint64_t EmployeeMapKey(const EmployeeKey& employee) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(employee.company)) << 32) |
         static_cast<std::uint32_t>(employee.contract);
}

}  // namespace

void VelmaroRun::SetCodeAndDescription(std::string_view name, std::string_view code, Column description) {
  parameterText_.assign(code);
  parameterText_ += ' ';
  parameterText_ += Field(description).AsString();
  params_.SetValues(name, parameterText_);
}

void VelmaroRun::AccumulateRow() {
  // AsFloat refuses a null with the column's name: nothing is summed as if it were zero.
  std::array<double, kSumCount> row{};
  for (const SummedColumn& summed : kSummedColumns) row[summed.sum] = Field(summed.column).AsFloat();
  for (LevelSums& level : run_.levelTotals) {
    for (int sum = 0; sum < kSumCount; ++sum) level.sums[sum] += row[sum];
  }

  const EmployeeKey employee{run_.currentKeys.company, Field(Column::CodigoFuncContr).AsInteger()};
  auto& lastCounted =
      run_.employeeLastCounted.try_emplace(EmployeeMapKey(employee), kNeverCountedOnAnyLevel).first->second;
  for (int level = 0; level < kLevelCount; ++level) {
    if (lastCounted[level] == run_.levelGroup[level]) continue;
    lastCounted[level] = run_.levelGroup[level];
    ++run_.levelTotals[level].employeeCount;
  }
  run_.employeeCountKey = employee;

  // The keys were read when this row became current.
  run_.previousKeys = run_.currentKeys;

  const GroupKeys& keys = run_.previousKeys;
  SetCodeAndDescription("pOrganograma", keys.orgUnit, Column::DescrOrgan);
  SetCodeAndDescription("pCentroCusto", DecimalText(keys.costCentre).View(), Column::DescrCentroCusto);
  SetCodeAndDescription("pEstab", DecimalText(keys.establishment).View(), Column::NomeEstab);
  SetCodeAndDescription("pOutraEmpresa", DecimalText(keys.otherCompany).View(), Column::NomeOutEmp);
  SetCodeAndDescription("pLocalCtb", DecimalText(keys.accountingLocation).View(), Column::DescrLocalCtb);
}

void VelmaroRun::PublishLevelTotals(int level) {
  LevelSums& totals = run_.levelTotals[level - 1];
  const auto amountText = [this](double value) { return zFormatStr(run_.amountFormat, value); };

  // Group totals come from the unformatted sums, never from the rounded texts.
  for (int group = 0; group < kGroupTotalCount; ++group) {
    const int first = group * kAmountsPerGroup;
    double total = totals.sums[first];
    params_.SetValues(kAmountParamNames[first], amountText(totals.sums[first]));
    for (int sum = first + 1; sum < first + kAmountsPerGroup; ++sum) {
      params_.SetValues(kAmountParamNames[sum], amountText(totals.sums[sum]));
      total += totals.sums[sum];
    }
    params_.SetValues(kGroupTotalNames[group], amountText(total));
  }
  params_.SetValues("_S1", amountText(totals.sums[kSalarySum]));
  params_.SetValues("F1", DecimalText(totals.employeeCount).View());

  const GroupKeys& keys = run_.previousKeys;
  params_.SetValues("pOrg", keys.orgUnit);
  params_.SetValues("pEst", DecimalText(keys.establishment).View());
  params_.SetValues("pCtb", DecimalText(keys.accountingLocation).View());
  params_.SetValues("pOutEmp", DecimalText(keys.otherCompany).View());
  params_.SetValues("pCentCust", DecimalText(keys.costCentre).View());

  // Cleared only once everything is written, so a failed publication leaves the level as it was.
  totals = LevelSums{};
  ++run_.levelGroup[level - 1];
}

}  // namespace velmaro
