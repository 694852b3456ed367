// The language a request's user reads, from its Accept-Language header: Portuguese ("pt-BR", "pt") or
// English, whichever the header prefers; English for any other and when it names neither.
#pragma once

#include <string>
#include <string_view>

namespace zrw::app {

// The locale to say the messages in: "pt_BR.UTF-8" or "C" (English).
std::string MessageLocale(std::string_view acceptLanguage);

}  // namespace zrw::app
