// The sums and distinct-employee counts of the five levels, kept by the accumulation and read and
// cleared by the publication of a level's footer.
#pragma once

#include <array>
#include <cstdint>
#include <memory_resource>
#include <unordered_map>

#include "report/amount_params.h"
#include "report/levels.h"

namespace velmaro {

struct LevelTotals {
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

  std::array<Sums, kLevelCount> levels{};
  // `EmployeeCountKey`: the employee of the row processed last.
  Employee countKey;
  // Distinct employees per level. Rows are numbered from 1 in the order processed; each level's current
  // group began at `firstRow`, and each employee (company and contract code in one 64-bit key) last had
  // a row at the number in `employeeLastRow` (0: none yet), the employees of the current company only.
  // Its nodes come from one arena, freed with the run.
  std::array<std::int32_t, kLevelCount> firstRow{1, 1, 1, 1, 1};
  std::pmr::monotonic_buffer_resource employeeArena;
  std::pmr::unordered_map<std::uint64_t, std::int32_t> employeeLastRow{&employeeArena};
  // The entry of `countKey`, so that further rows of the same employee need no look-up.
  std::int32_t* lastRowOfCountKey = nullptr;
};

}  // namespace velmaro
