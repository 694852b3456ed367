// Reporting the calls a module makes on the host to the installed HostCallObserver.
//
// With no observer installed a reported call costs one pointer test.
#pragma once

#include <exception>
#include <type_traits>
#include <utility>

#include "host/exception.h"
#include "port/compiler.h"
#include "runtime/host_call_observer.h"

namespace zrw::runtime {

namespace detail {
extern HostCallObserver* installedObserver;
}

template <class Result, class Report>
void ReportError(Report& report, HostCallObserver& observer, const Exception& error) {
  if constexpr (std::is_void_v<Result>) {
    report(observer, &error);
  } else {
    report(observer, nullptr, &error);
  }
}

// Runs `call`; when it raises, reports the error and lets it go on. Another error of the host than an
// Exception (a printer's, say) is reported by its message and goes on as it is.
template <class Result, class Call, class Report>
Result CallReportingErrors(Call& call, Report& report, HostCallObserver& observer) {
  try {
    return call();
  } catch (const Exception& error) {
    ReportError<Result>(report, observer, error);
    throw;
  } catch (const std::exception& error) {
    ReportError<Result>(report, observer, Exception(error.what()));
    throw;
  }
}

// Runs `call`, then reports it: `report(observer, &result, nullptr)` after it returned a result,
// `report(observer, nullptr)` after a call without one, and with the error (result nullptr) when it
// raised, the error then going on.
// Out of line, so that the unobserved call keeps a small frame without the handlers; the callables
// come by value, so a caller whose lambdas capture by value need not keep its arguments in memory.
template <class Call, class Report>
ZRW_NOINLINE auto ObservedCall(Call call, Report report, HostCallObserver& observer) -> decltype(call()) {
  using Result = decltype(call());
  if constexpr (std::is_void_v<Result>) {
    CallReportingErrors<Result>(call, report, observer);
    report(observer, nullptr);
  } else {
    Result result = CallReportingErrors<Result>(call, report, observer);
    report(observer, &std::as_const(result), nullptr);
    return result;
  }
}

// Whether an observer is installed, for the few calls hot enough to keep their unobserved path apart.
inline bool CallsObserved() noexcept { return detail::installedObserver != nullptr; }

template <class Call, class Report>
auto ReportedCall(Call&& call, Report&& report) -> decltype(call()) {
  HostCallObserver* const observer = detail::installedObserver;
  if (observer == nullptr) [[likely]] {
    return call();
  }
  return ObservedCall(call, report, *observer);
}

}  // namespace zrw::runtime
