// Every example that brings demo data is listed here once.
#include "examples/demo_data_sets.h"

#include <array>

#include "examples/provisao-ferias/demo_data.h"

namespace zrw::examples {

std::span<const app::DemoDataSet> DemoDataSets() {
  static const std::array sets{kProvisaoFeriasDemo};
  return sets;
}

}  // namespace zrw::examples
