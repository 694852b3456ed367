// The runtime's own messages (its errors) in the user's language: English in the sources, translated
// through the runtime's "zrwruntime" gettext catalog, as zrw's words go through its own. A database's
// or the system's reason that a message quotes stays as they give it.
#pragma once

#include <filesystem>

#include "host/zrw_api.h"

namespace zrw::runtime {

// Finds the runtime's catalogs under `localeFolder` (<folder>/<language>/LC_MESSAGES/zrwruntime.mo).
// Before this call, or without a catalog for the calling thread's messages language, every message is
// the English one.
ZRW_API void UseRuntimeMessageCatalog(const std::filesystem::path& localeFolder);

}  // namespace zrw::runtime
