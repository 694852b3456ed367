// Messages through a gettext catalog where the system has one (message_catalog.cpp in posix/ and
// windows/): the language is the calling thread's messages locale. Windows has no catalog: there every
// message is the English one it is given.
#pragma once

#include <filesystem>

namespace zrw::port {

// Finds the catalogs of `domain` under `localeFolder` (<folder>/<language>/LC_MESSAGES/<domain>.mo),
// whose translations are then given in UTF-8 whatever the locale's character set.
void UseMessageCatalog(const char* domain, const std::filesystem::path& localeFolder);

// The translation of `english` in `domain`'s catalog; `english` itself without one.
const char* TranslatedMessage(const char* domain, const char* english);

}  // namespace zrw::port
