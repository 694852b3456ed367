// Who may use the server: a request names the listening address in its Host header (no other name can
// reach it through DNS rebinding) and carries the access token (Authorization: Bearer) or a session
// that the token opened; a request that changes state with a session also carries the session's
// anti-forgery token, which only the server's own page can read.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zrw::app {

struct RequestCredentials {
  std::string_view method;
  std::string_view host;           // the Host header
  std::string_view authorization;  // the Authorization header
  std::string_view cookie;         // the Cookie header
  std::string_view antiForgery;    // the X-CSRF-Token header
};

enum class Access {
  Allowed,
  ForeignHost,  // 403: the Host header names another address
  NoCredentials,  // 401: neither the token nor a live session
  Forged,         // 403: a session's change of state without its anti-forgery token
};

class AccessGuard {
 public:
  static constexpr std::string_view kSessionCookie = "zrw_session";

  // `hosts` are the Host headers that name the server ("127.0.0.1:8321", "localhost:8321").
  AccessGuard(std::string token, std::vector<std::string> hosts);

  Access Check(const RequestCredentials& request) const;
  // Whether the Host header names the server.
  bool KnownHost(std::string_view host) const;

  // A new session for a request that gave the token, or nullopt for a wrong one. The oldest session
  // goes beyond kMaxSessions.
  std::optional<std::string> OpenSession(std::string_view token);
  // The anti-forgery token of the session the Cookie header names; empty for none.
  std::string AntiForgeryToken(std::string_view cookie) const;
  // The Set-Cookie header's value for `session`.
  static std::string SessionCookie(const std::string& session);

 private:
  static constexpr std::size_t kMaxSessions = 256;

  const std::string* SessionOf(std::string_view cookie) const;  // its anti-forgery token; needs mutex_

  std::string token_;
  std::vector<std::string> hosts_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::string> sessions_;  // session -> anti-forgery token
  std::deque<std::string> opened_;                         // oldest first
};

}  // namespace zrw::app
