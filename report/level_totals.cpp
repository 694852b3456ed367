// AccumulateRow and PublishLevelTotals: the sums and distinct-employee counts of the five levels, and
// their publication into the footer parameters.
#include <array>
#include <cstdint>
#include <string>

#include "host/payroll.h"
#include "report/amount_params.h"
#include "report/decimal_text.h"
#include "report/key_changes.h"
#include "report/report_run.h"

namespace velmaro {

namespace {

constexpr int kSalarySum = kSumCount - 1;

std::uint64_t EmployeeMapKey(const EmployeeKey& employee) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(employee.company)) << 32) |
         static_cast<std::uint32_t>(employee.contract);
}

}  // namespace

void VelmaroRun::SetCodeAndDescription(std::string_view name, std::string_view code, Column description) {
  parameterText_.assign(code);
  parameterText_ += ' ';
  Field(description).AppendString(parameterText_);
  params_.SetValues(name, parameterText_);
}

void VelmaroRun::AccumulateRow() {
  // The detail line has read the fifteen amounts; AsFloat refuses a null salary naming its column, so
  // nothing is summed as if it were zero.
  run_.rowSums[kSalarySum] = Field(Column::ValorSal).AsFloat();
  for (LevelSums& level : run_.levelTotals) {
    for (int sum = 0; sum < kSumCount; ++sum) level.sums[sum] += run_.rowSums[sum];
  }

  // An employee counts on a level when it has no row yet in the level's current group.
  const std::int32_t row = run_.rowsVisited + 1;
  const EmployeeKey employee{run_.currentKeys.company, Field(Column::CodigoFuncContr).AsInteger()};
  const bool sameEmployee = run_.lastRowOfCountKey != nullptr && employee == run_.employeeCountKey;
  std::int32_t& lastRow =
      sameEmployee ? *run_.lastRowOfCountKey : run_.employeeLastRow[EmployeeMapKey(employee)];
  for (int level = 0; level < kLevelCount; ++level) {
    if (lastRow < run_.levelFirstRow[level]) ++run_.levelTotals[level].employeeCount;
  }
  lastRow = row;
  run_.employeeCountKey = employee;
  run_.lastRowOfCountKey = &lastRow;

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
  run_.levelFirstRow[level - 1] = run_.rowsVisited + 1;
  if (level == kCompany) ForgetCompanyEmployees();
}

// Every group lies within one company and the employee key holds the company, so once a company is
// closed its employees can count nowhere again: the table keeps one company's employees, small enough
// to stay in the cache.
void VelmaroRun::ForgetCompanyEmployees() {
  run_.employeeLastRow.clear();
  run_.lastRowOfCountKey = nullptr;
}

}  // namespace velmaro
