// The amounts of the current row, as the detail line reads them for the accumulation.
#pragma once

#include <array>

#include "report/amount_params.h"

namespace velmaro {

struct RowAmounts {
  // The row's values in the order of the sums: the fifteen amounts, read by the detail line, and
  // VALORSAL, read by the accumulation.
  std::array<double, kSumCount> sums{};
  // For each row total (T1 to T3), whether its five columns are all double columns: variant addition
  // then is plain double addition, and the total is added without variants.
  std::array<bool, kGroupTotalCount> totalInDoubles{};
};

}  // namespace velmaro
