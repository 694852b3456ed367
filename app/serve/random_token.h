// Unguessable texts: the access token, the sessions, the anti-forgery tokens and the run ids, each 128
// bits from the system's random source, written in hexadecimal.
#pragma once

#include <string>
#include <string_view>

namespace zrw::app {

std::string RandomToken();

// Whether two secrets are equal, in a time that does not tell how much of them matched.
bool SameSecret(std::string_view a, std::string_view b) noexcept;

}  // namespace zrw::app
