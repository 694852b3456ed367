// The sums and distinct-employee counts of the five levels (`LevelTotals`): every row adds to all five;
// a level's footer reads its figures and starts its next group from zero.
#pragma once

#include <array>
#include <cstdint>
#include <memory_resource>
#include <unordered_map>

#include "report/contract.h"
#include "report/hierarchy.h"

namespace velmaro {

class LevelTotals {
 public:
  // The figures of one level.
  struct Sums {
    std::array<double, kSumCount> sums{};
    std::int32_t employeeCount = 0;
  };

  // The employee of a row: company and contract code.
  struct Employee {
    std::int32_t company = 0;
    std::int32_t contract = 0;
    friend bool operator==(const Employee&, const Employee&) = default;
  };

  // Adds a row's sums to every level and counts its employee on each level where the employee has no
  // row yet in the level's current group. Rows are numbered from 1 in the order processed.
  void Add(const std::array<double, kSumCount>& rowSums, Employee employee, std::int32_t row);

  const Sums& Of(Level level) const { return levels_[level]; }

  // Starts the level's next group, at row `nextRow`, from zero.
  void Restart(Level level, std::int32_t nextRow);

 private:
  std::array<Sums, kLevelCount> levels_{};
  // `EmployeeCountKey`: the employee of the row processed last.
  Employee countKey_;
  // Each level's current group began at `firstRow_`, and each employee (company and contract code in
  // one 64-bit key) last had a row at the number in `employeeLastRow_` (0: none yet), the employees of
  // the current company only. Its nodes come from one arena, freed with the run.
  std::array<std::int32_t, kLevelCount> firstRow_{1, 1, 1, 1, 1};
  std::pmr::monotonic_buffer_resource employeeArena_;
  std::pmr::unordered_map<std::uint64_t, std::int32_t> employeeLastRow_{&employeeArena_};
  // The entry of `countKey_`, so that further rows of the same employee need no look-up.
  std::int32_t* lastRowOfCountKey_ = nullptr;
};

}  // namespace velmaro
