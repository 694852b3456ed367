// The host application's own queries on the default connection, apart from the module's SQL calls.
//
// Only the host application and tests use this header; modules see host/ alone.
#pragma once

#include <memory>
#include <string_view>

#include "host/dataset.h"
#include "host/params.h"

namespace zrw::runtime {

// Runs a query on the default connection for the host itself (not reported to the observer): `:name`
// placeholders bind the value of the parameter of that name in `params` (missing: null). Only reading
// statements run; one that would change the database raises.
ZRW_API std::unique_ptr<TzClientDataSet> RunQuery(std::string_view sql, const TParams& params);

}  // namespace zrw::runtime
