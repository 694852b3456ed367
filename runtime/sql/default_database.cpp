// The default connection of the running host application.
#include "runtime/default_database.h"

#include <memory>

#include "host/exception.h"
#include "runtime/sql/connection.h"
#include "runtime/text/messages.h"

namespace zrw::runtime {
namespace {

// One per thread: the runs that `zrw serve` keeps going at once each query their own database.
thread_local std::unique_ptr<TzSQLConnection> defaultConnection;

}  // namespace

TzSQLConnection& DefaultConnection() {
  if (defaultConnection == nullptr) throw Exception(Tr("No database is open."));
  return *defaultConnection;
}

// The old connection goes first: after a failed open no query may run on a database other than the
// one asked for.
void OpenDefaultDatabase(const std::string& location, const ConnectionOptions& options) {
  defaultConnection.reset();
  defaultConnection = OpenConnection(location, options);
}

void CloseDefaultDatabase() noexcept { defaultConnection.reset(); }

bool HasDefaultDatabase() noexcept { return defaultConnection != nullptr; }

}  // namespace zrw::runtime
