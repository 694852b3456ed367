// The deleters that close a SQLite connection and finalize a statement held in a std::unique_ptr.
#pragma once

#include <sqlite3.h>

namespace zrw::app {

struct CloseSqlite {
  void operator()(sqlite3* db) const noexcept { sqlite3_close(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};

}  // namespace zrw::app
