// AccumulateRow: adds the row to the sums and distinct-employee counts of the five levels, saves its
// keys as `PreviousKeys` and sets the code-and-description parameters of its groups.
#include <cstdint>

#include "report/decimal_text.h"
#include "report/velmaro_run.h"

namespace velmaro {

namespace {

std::uint64_t EmployeeMapKey(const LevelTotals::Employee& employee) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(employee.company)) << 32) |
         static_cast<std::uint32_t>(employee.contract);
}

}  // namespace

void VelmaroRun::SetCodeAndDescription(std::string_view name, std::string_view code,
                                       InputColumn description) {
  parameterText_.assign(code);
  parameterText_ += ' ';
  Field(description).AppendString(parameterText_);
  params_.SetValues(name, parameterText_);
}

void VelmaroRun::AccumulateRow() {
  LevelTotals& totals = run_.totals;
  // The detail line has read the fifteen amounts; AsFloat refuses a null salary naming its column, so
  // nothing is summed as if it were zero.
  run_.amounts.sums[kSalarySum] = Field(InputColumn::ValorSal).AsFloat();
  for (LevelTotals::Sums& level : totals.levels) {
    for (int sum = 0; sum < kSumCount; ++sum) level.sums[sum] += run_.amounts.sums[sum];
  }

  // An employee counts on a level when it has no row yet in the level's current group.
  const std::int32_t row = run_.rowsVisited + 1;
  const LevelTotals::Employee employee{run_.currentKeys.company,
                                       Field(InputColumn::CodigoFuncContr).AsInteger()};
  const bool sameEmployee = totals.lastRowOfCountKey != nullptr && employee == totals.countKey;
  std::int32_t& lastRow =
      sameEmployee ? *totals.lastRowOfCountKey : totals.employeeLastRow[EmployeeMapKey(employee)];
  for (int level = 0; level < kLevelCount; ++level) {
    if (lastRow < totals.firstRow[level]) ++totals.levels[level].employeeCount;
  }
  lastRow = row;
  totals.countKey = employee;
  totals.lastRowOfCountKey = &lastRow;

  // The keys were read when this row became current.
  run_.previousKeys = run_.currentKeys;

  const GroupKeys& keys = run_.previousKeys;
  SetCodeAndDescription("pOrganograma", keys.orgUnit, InputColumn::DescrOrgan);
  SetCodeAndDescription("pCentroCusto", DecimalText(keys.costCentre).View(), InputColumn::DescrCentroCusto);
  SetCodeAndDescription("pEstab", DecimalText(keys.establishment).View(), InputColumn::NomeEstab);
  SetCodeAndDescription("pOutraEmpresa", DecimalText(keys.otherCompany).View(), InputColumn::NomeOutEmp);
  SetCodeAndDescription("pLocalCtb", DecimalText(keys.accountingLocation).View(), InputColumn::DescrLocalCtb);
}

}  // namespace velmaro
