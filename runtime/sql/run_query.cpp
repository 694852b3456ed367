// The host application's own queries.
#include "runtime/run_query.h"

#include "runtime/sql/connection.h"

namespace zrw::runtime {

namespace {

// Loads a query into a new data set that the caller owns, either with no connection named or on
// the one a HostConnection holds. A placeholder without a parameter binds null here instead of
// raising.
std::unique_ptr<TzClientDataSet> Load(std::string_view sql, TzSQLConnection* connection, const TParams& params) {
  auto result = std::make_unique<TzClientDataSet>();
  LoadQuery(*result, QuerySource{std::string(sql), connection}, &params, UnboundPlaceholder::BindNull);
  return result;
}

}  // namespace

std::unique_ptr<TzClientDataSet> RunQuery(std::string_view sql, const TParams& params) {
  return Load(sql, nullptr, params);
}

HostConnection::HostConnection(const std::string& location, const ConnectionOptions& options)
    : connection_(OpenConnection(location, options)) {}

HostConnection::~HostConnection() = default;

std::unique_ptr<TzClientDataSet> HostConnection::RunQuery(std::string_view sql, const TParams& params) {
  return Load(sql, connection_.get(), params);
}

void HostConnection::Join(SharedReading::Sharer& sharer) {
  // Joining comes before leaving: the last sharer to leave lets writers commit again, and a view
  // taken after that could differ.
  connection_->JoinSharedReading(sharer.Snapshot());
  sharer.Leave();
}

}  // namespace zrw::runtime
