// The host application's own queries on the default connection, apart from the module's SQL calls.
//
// Only the host application and tests use this header; modules see host/ alone.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/client_dataset.h"
#include "host/params.h"
#include "runtime/default_database.h"
#include "runtime/shared_reading.h"

namespace zrw::runtime {

// Runs a query on the default connection for the host itself (not reported to the observer): `:name`
// placeholders bind the value of the parameter of that name in `params` (missing: null). Only reading
// statements run; one that would change the database raises.
ZRW_API std::unique_ptr<TzClientDataSet> RunQuery(std::string_view sql, const TParams& params);

// A connection of the host's own to a database, apart from the default one, so that the host's queries
// can run on another thread while the report runs (one thread at a time on one connection). Its
// queries run as RunQuery's do; the datasets it returns must not be refreshed once it is gone.
class ZRW_API HostConnection {
 public:
  // Opens `location` as OpenDefaultDatabase does, with its errors.
  HostConnection(const std::string& location, const ConnectionOptions& options);
  ~HostConnection();
  HostConnection(const HostConnection&) = delete;
  HostConnection& operator=(const HostConnection&) = delete;

  std::unique_ptr<TzClientDataSet> RunQuery(std::string_view sql, const TParams& params);

  // Joins `sharer`'s reading, so that the queries after it read what the default connection reads,
  // and lets the sharer leave. The reading lasts as long as the connection.
  void Join(SharedReading::Sharer& sharer);

 private:
  std::unique_ptr<TzSQLConnection> connection_;
};

}  // namespace zrw::runtime
