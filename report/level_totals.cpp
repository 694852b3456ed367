// The level sums and the distinct-employee counts.
#include "report/level_totals.h"

namespace velmaro {

namespace {

std::uint64_t EmployeeMapKey(const LevelTotals::Employee& employee) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(employee.company)) << 32) |
         static_cast<std::uint32_t>(employee.contract);
}

}  // namespace

void LevelTotals::Add(const std::array<double, kSumCount>& rowSums, Employee employee, std::int32_t row) {
  // A copy the levels cannot alias, so that the compiler adds two sums at a time.
  const std::array<double, kSumCount> added = rowSums;
  for (Sums& level : levels_) {
    for (int sum = 0; sum < kSumCount; ++sum) level.sums[sum] += added[sum];
  }

  const bool sameEmployee = lastRowOfCountKey_ != nullptr && employee == countKey_;
  std::int32_t& lastRow = sameEmployee ? *lastRowOfCountKey_ : employeeLastRow_[EmployeeMapKey(employee)];
  for (int level = 0; level < kLevelCount; ++level) {
    if (lastRow < firstRow_[level]) ++levels_[level].employeeCount;
  }
  lastRow = row;
  countKey_ = employee;
  lastRowOfCountKey_ = &lastRow;
}

void LevelTotals::Restart(Level level, std::int32_t nextRow) {
  levels_[level] = Sums{};
  firstRow_[level] = nextRow;
  // Every group lies within one company and the employee key holds the company, so once a company is
  // closed its employees can count nowhere again: the table keeps one company's employees, small
  // enough to stay in the cache.
  if (level == kCompany) {
    employeeLastRow_.clear();
    lastRowOfCountKey_ = nullptr;
  }
}

}  // namespace velmaro
