// The host application's own queries.
#include "runtime/run_query.h"

#include "runtime/connection.h"

namespace zrw::runtime {

// Loads a query's rows into a new dataset through LoadQuery, where the source's null connection
// selects the default one.
std::unique_ptr<TzClientDataSet> RunQuery(std::string_view sql, const TParams& params) {
  auto result = std::make_unique<TzClientDataSet>();
  LoadQuery(*result, QuerySource{std::string(sql), nullptr}, &params, UnboundPlaceholder::BindNull);
  return result;
}

}  // namespace zrw::runtime
