// The catalogs through glibc's libintl.
#include "port/message_catalog.h"

#include <libintl.h>

namespace zrw::port {

// Binds a domain to its folder and looks messages up there; without the binding first, lookups
// search the default folder.
void UseMessageCatalog(const char* domain, const std::filesystem::path& localeFolder) {
  bindtextdomain(domain, localeFolder.c_str());
  bind_textdomain_codeset(domain, "UTF-8");
}

const char* TranslatedMessage(const char* domain, const char* english) { return dgettext(domain, english); }

}  // namespace zrw::port
