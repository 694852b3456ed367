// What the benchmarks time: the module's whole run through the runtime, and the floor under it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "host/dataset.h"

namespace zrw::bench {

// Prints the report over `rows` with `Imprimir`, as the host does: a fresh report object with the
// report's parameters (`pQuebra` as given), printing through a printer that discards every section.
void RunReport(TDataSet& rows, std::string_view pQuebra);

// The sums of the five levels and what the keys read add up to, so that nothing read can be left out.
struct FloorTotals {
  std::array<std::array<double, 16>, 5> levels{};
  std::int64_t keyChecksum = 0;
};

// The least any run must do: read, by position, the sixteen summed amounts and the six group keys of
// every row in the dataset's order and add the amounts into five levels, with no other host call.
FloorTotals ReadAndSumRows(TDataSet& rows);

}  // namespace zrw::bench
