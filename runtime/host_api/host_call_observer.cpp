// The installed observer of the module's calls on the host.
#include "runtime/host_api/call_trace.h"

namespace zrw::runtime {

HostCallObserver* detail::installedObserver = nullptr;

void SetHostCallObserver(HostCallObserver* observer) noexcept { detail::installedObserver = observer; }

HostCallObserver* CurrentHostCallObserver() noexcept { return detail::installedObserver; }

}  // namespace zrw::runtime
