// A database connection of the host, behind which lies SQLite (a file) or PostgreSQL (a server named
// by a URI). The report's query, ExecutarSQL/RefreshSQL, NomeEmpresa and the host's RunQuery all run
// through this interface, so nothing above it knows which database answers.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/client_dataset.h"
#include "host/params.h"
#include "runtime/dataset/dataset_impl.h"
#include "runtime/dataset/table.h"
#include "runtime/default_database.h"
#include "runtime/shared_reading.h"

namespace zrw::runtime {

// What a placeholder without a parameter of its name gets.
enum class UnboundPlaceholder { Raise, BindNull };

// One statement to run: `:name` placeholders take the value of the parameter of that name (without
// regard to case), always bound, never spliced into the text.
struct QueryRequest {
  std::string_view sql;
  const TParams* params = nullptr;
  UnboundPlaceholder unbound = UnboundPlaceholder::Raise;
  bool readOnly = true;  // a statement that would write is refused
};

}  // namespace zrw::runtime

class TzSQLConnection {
 public:
  virtual ~TzSQLConnection() = default;
  TzSQLConnection() = default;
  TzSQLConnection(const TzSQLConnection&) = delete;
  TzSQLConnection& operator=(const TzSQLConnection&) = delete;

  // Runs the statement and returns its rows in typed columns. Raises an Exception naming the database
  // and the reason when the statement fails, would write under `readOnly`, or returns a column whose
  // type the runtime cannot hold.
  virtual zrw::runtime::Table Run(const zrw::runtime::QueryRequest& request) = 0;

  // A reading other connections share (runtime/shared_reading.h). Begin starts a reading transaction
  // here that others can join, and returns what they need to; Join starts one here that reads what
  // the beginner's reads; End ends the one begun or joined. Run reads in it meanwhile. Each raises
  // Exception naming the database when it fails.
  virtual zrw::runtime::ReadingView BeginSharedReading() = 0;
  virtual void JoinSharedReading(const std::string& snapshot) = 0;
  virtual void EndSharedReading() = 0;
};

namespace zrw::runtime {

// A connection to the PostgreSQL server named by `uri` (postgres_connection.cpp; a build without libpq
// raises that it has none, postgres_absent.cpp).
std::unique_ptr<TzSQLConnection> OpenPostgresConnection(const std::string& uri, const ConnectionOptions& options);

// Opens a PostgreSQL URI or, for anything else, the existing SQLite file at that path.
std::unique_ptr<TzSQLConnection> OpenConnection(const std::string& location, const ConnectionOptions& options);

// Runs the query of `source` (on its connection, or the default one) and makes its rows the rows of
// `dataset`, standing on the first; `dataset` then remembers `source`. On error `dataset` is unchanged.
void LoadQuery(TzClientDataSet& dataset, const QuerySource& source, const TParams* params,
               UnboundPlaceholder unbound);

}  // namespace zrw::runtime
