// AccumulateRow and PublishLevelTotals: the sums and distinct-employee counts of the five levels, and
// their publication into the footer parameters.
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "host/payroll.h"
#include "report/amount_params.h"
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

// A code and a description joined by one blank, neither trimmed.
std::string CodeAndDescription(std::string code, const TField& description) {
  code += ' ';
  code += description.AsString();
  return code;
}

}  // namespace

void VelmaroRun::AccumulateRow() {
  // AsFloat refuses a null with the column's name: nothing is summed as if it were zero.
  std::array<double, kSumCount> row{};
  for (const SummedColumn& summed : kSummedColumns) row[summed.sum] = Field(summed.column).AsFloat();
  for (LevelSums& level : run_.levelTotals) {
    for (int sum = 0; sum < kSumCount; ++sum) level.sums[sum] += row[sum];
  }

  const EmployeeKey employee{Field(Column::CodigoEmpresa).AsInteger(),
                             Field(Column::CodigoFuncContr).AsInteger()};
  auto& lastCounted =
      run_.employeeLastCounted.try_emplace(EmployeeMapKey(employee), kNeverCountedOnAnyLevel).first->second;
  for (int level = 0; level < kLevelCount; ++level) {
    if (lastCounted[level] == run_.levelGroup[level]) continue;
    lastCounted[level] = run_.levelGroup[level];
    ++run_.levelTotals[level].employeeCount;
  }
  run_.employeeCountKey = employee;

  run_.previousKeys = ReadGroupKeys(*run_.dataset, run_.columns);

  const GroupKeys& keys = run_.previousKeys;
  params_.SetValues("pOrganograma", CodeAndDescription(keys.orgUnit, Field(Column::DescrOrgan)));
  params_.SetValues("pCentroCusto",
                    CodeAndDescription(std::to_string(keys.costCentre), Field(Column::DescrCentroCusto)));
  params_.SetValues("pEstab",
                    CodeAndDescription(std::to_string(keys.establishment), Field(Column::NomeEstab)));
  params_.SetValues("pOutraEmpresa",
                    CodeAndDescription(std::to_string(keys.otherCompany), Field(Column::NomeOutEmp)));
  params_.SetValues(
      "pLocalCtb", CodeAndDescription(std::to_string(keys.accountingLocation), Field(Column::DescrLocalCtb)));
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
  params_.SetValues("F1", std::to_string(totals.employeeCount));

  const GroupKeys& keys = run_.previousKeys;
  params_.SetValues("pOrg", keys.orgUnit);
  params_.SetValues("pEst", std::to_string(keys.establishment));
  params_.SetValues("pCtb", std::to_string(keys.accountingLocation));
  params_.SetValues("pOutEmp", std::to_string(keys.otherCompany));
  params_.SetValues("pCentCust", std::to_string(keys.costCentre));

  // Cleared only once everything is written, so a failed publication leaves the level as it was.
  totals = LevelSums{};
  ++run_.levelGroup[level - 1];
}

}  // namespace velmaro
