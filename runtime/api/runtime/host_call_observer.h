// The observer of the calls a module makes on the host: the call trace of the host application and
// the tests' recording host.
//
// It is process-wide, as in the host it belongs to the running application. Only the host
// application and tests use this header; modules see host/ alone.
#pragma once

#include <span>
#include <string_view>

#include "host/exception.h"
#include "host/params.h"
#include "host/variant.h"
#include "host/report_printer.h"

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

// Installs `observer` for its lifetime and removes it afterwards, however the scope ends.
class HostCallObserverScope {
 public:
  explicit HostCallObserverScope(HostCallObserver* observer) noexcept { SetHostCallObserver(observer); }
  ~HostCallObserverScope() { SetHostCallObserver(nullptr); }
  HostCallObserverScope(const HostCallObserverScope&) = delete;
  HostCallObserverScope& operator=(const HostCallObserverScope&) = delete;
};

}  // namespace zrw::runtime
