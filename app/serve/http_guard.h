// What every request to `zrw serve` meets before its route: the bounds on its size and time, the Host
// and credentials check (AccessGuard; the address printed at start opens a session and moves on to
// the page without the token), the security headers on every answer, and its line in the log.
#pragma once

#include <httplib.h>

#include <ostream>

#include "app/serve/access_guard.h"

namespace zrw::app {

inline constexpr std::size_t kMaxRequestBytes = 64 * 1024;

// `guard` and `log` must outlive the server.
void InstallGuard(httplib::Server& server, AccessGuard& guard, std::ostream& log);

// The answer of a refused or failed request: {"error": message} with `status`.
void AnswerError(httplib::Response& response, int status, const std::string& message);

}  // namespace zrw::app
