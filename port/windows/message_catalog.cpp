// No catalog: the MinGW build has no libintl, so every message is English.
#include "port/message_catalog.h"

namespace zrw::port {

void UseMessageCatalog(const char*, const std::filesystem::path&) {}

const char* TranslatedMessage(const char*, const char* english) { return english; }

}  // namespace zrw::port
