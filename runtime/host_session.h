// The host application's side of the runtime: the default database connection and the observer of the
// calls a module makes on the host.
//
// These are process-wide, as in the host they belong to the running application. Only the host
// application and tests use this header; modules see host/ alone.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "host/dataset.h"
#include "host/exception.h"
#include "host/params.h"
#include "host/zrw_report.h"

namespace zrw::runtime {

// Receives every call a module makes on the host, in the order made, after the call returned (with
// `error` set, and the result meaningless, when the call raised). The base does nothing, so an
// observer overrides what it records. Calls made by the host itself (Peek, the report's own query
// through RunQuery) are not reported.
class HostCallObserver {
 public:
  virtual ~HostCallObserver() = default;
  virtual void GetValues(std::string_view /*name*/, std::string_view /*value*/, const Exception* /*error*/) {}
  virtual void SetValues(std::string_view /*name*/, std::string_view /*value*/, const Exception* /*error*/) {}
  virtual void RepPrintSection(int /*section*/, SectionCaller /*via*/, bool /*result*/, const Exception* /*error*/) {}
  virtual void CSLShowProgress(int /*position*/, int /*count*/, bool /*result*/, const Exception* /*error*/) {}
  virtual void SetCSLIsPageEnd(bool /*value*/, const Exception* /*error*/) {}
  virtual void NomeEmpresa(int /*code*/, std::string_view /*result*/, const Exception* /*error*/) {}
  virtual void SetIndexFieldNames(std::string_view /*fields*/, const Exception* /*error*/) {}
  virtual void Locate(std::string_view /*fields*/, std::span<const Variant> /*values*/, bool /*result*/,
                      const Exception* /*error*/) {}
  virtual void ExecutarSQL(std::string_view /*sql*/, const TParams* /*params*/, int /*rows*/, const Exception* /*error*/) {}
  virtual void RefreshSQL(const TParams* /*params*/, int /*rows*/, const Exception* /*error*/) {}
  virtual void DestruirSQL(bool /*empty*/) {}
};

// Installs `observer` (nullptr removes it); the caller keeps it alive while installed.
ZRW_API void SetHostCallObserver(HostCallObserver* observer) noexcept;
ZRW_API HostCallObserver* CurrentHostCallObserver() noexcept;

// Opens the SQLite database at `path` as the default connection, replacing any open one. A file that
// does not exist or is not a database raises "Não foi possível abrir o banco de dados '<path>': <reason>."
// The database is opened read-write but never created. After a failed open there is no default
// connection.
ZRW_API void OpenDefaultDatabase(const std::string& path);
ZRW_API void CloseDefaultDatabase() noexcept;
ZRW_API bool HasDefaultDatabase() noexcept;

// Runs a query on the default connection for the host itself (not reported to the observer): `:name`
// placeholders bind the value of the parameter of that name in `params` (missing: null). Only reading
// statements run; one that would change the database raises.
ZRW_API std::unique_ptr<TzClientDataSet> RunQuery(std::string_view sql, const TParams& params);

}  // namespace zrw::runtime
