// The demo data sets of the example reports, which `zrw demo-db` offers.
#pragma once

#include <span>

#include "app/demo/demo_db.h"

namespace zrw::examples {

std::span<const app::DemoDataSet> DemoDataSets();

}  // namespace zrw::examples
