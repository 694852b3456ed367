// Reporting the calls a module makes on the host to the installed HostCallObserver.
//
// With no observer installed a reported call costs one pointer test.
#pragma once

#include <type_traits>
#include <utility>

#include "host/exception.h"
#include "runtime/host_session.h"

namespace zrw::runtime {

namespace detail {
extern HostCallObserver* installedObserver;
}

// Runs `call`, then reports it: `report(observer, &result, nullptr)` after it returned a result,
// `report(observer, nullptr)` after a call without one, and with the error (result nullptr) when it
// raised an Exception, which then goes on.
template <class Call, class Report>
auto ReportedCall(Call&& call, Report&& report) -> decltype(call()) {
  using Result = decltype(call());
  HostCallObserver* const observer = detail::installedObserver;
  if (observer == nullptr) [[likely]] {
    return call();
  }
  try {
    if constexpr (std::is_void_v<Result>) {
      call();
      report(*observer, nullptr);
    } else {
      Result result = call();
      report(*observer, &std::as_const(result), nullptr);
      return result;
    }
  } catch (const Exception& error) {
    if constexpr (std::is_void_v<Result>) {
      report(*observer, &error);
    } else {
      report(*observer, nullptr, &error);
    }
    throw;
  }
}

}  // namespace zrw::runtime
