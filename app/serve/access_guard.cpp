// Checking each request's host and credentials.
#include "app/serve/access_guard.h"

#include <algorithm>

#include "app/serve/random_token.h"

namespace zrw::app {
namespace {

// Decides whether a request may go on, looking first at its host, then at a bearer token, then at
// a session cookie. OpenSession trades the access token for a random session with its own
// anti-forgery token, and Check later finds that session again through CookieValue and SessionOf.
// sessions_ and opened_ describe the same sessions, so they change together under mutex_; token_
// and hosts_ are set at construction and read without it.
bool ChangesState(std::string_view method) {
  return method != "GET" && method != "HEAD" && method != "OPTIONS";
}

// The value of the cookie `name` in a Cookie header ("a=1; zrw_session=…"), or empty.
std::string_view CookieValue(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    const std::size_t end = std::min(header.find(';'), header.size());
    std::string_view pair = header.substr(0, end);
    // Steps past the ';' as well; for the last pair, where end is already the size, min keeps it
    // from removing more than is left.
    header.remove_prefix(std::min(end + 1, header.size()));
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    if (pair.size() > name.size() && pair.substr(0, name.size()) == name && pair[name.size()] == '=') {
      return pair.substr(name.size() + 1);
    }
  }
  return {};
}

}  // namespace

AccessGuard::AccessGuard(std::string token, std::vector<std::string> hosts)
    : token_(std::move(token)), hosts_(std::move(hosts)) {}

bool AccessGuard::KnownHost(std::string_view host) const {
  return std::any_of(hosts_.begin(), hosts_.end(), [&](const std::string& known) { return known == host; });
}

Access AccessGuard::Check(const RequestCredentials& request) const {
  if (!KnownHost(request.host)) return Access::ForeignHost;
  constexpr std::string_view kBearer = "Bearer ";
  if (request.authorization.substr(0, kBearer.size()) == kBearer) {
    // A Bearer header settles the matter here: a wrong token is refused even beside a live
    // session's cookie, and a right one needs no anti-forgery token.
    return SameSecret(request.authorization.substr(kBearer.size()), token_) ? Access::Allowed : Access::NoCredentials;
  }
  // Held to the end because antiForgery points into sessions_, where OpenSession may erase the
  // entry.
  const std::lock_guard lock(mutex_);
  const std::string* antiForgery = SessionOf(request.cookie);
  if (antiForgery == nullptr) return Access::NoCredentials;
  if (ChangesState(request.method) && !SameSecret(request.antiForgery, *antiForgery)) return Access::Forged;
  return Access::Allowed;
}

std::optional<std::string> AccessGuard::OpenSession(std::string_view token) {
  if (!SameSecret(token, token_)) return std::nullopt;
  std::string session = RandomToken();
  const std::lock_guard lock(mutex_);
  sessions_.emplace(session, RandomToken());
  opened_.push_back(session);
  // The 257th session drops the first one opened, however recently that one was used.
  if (opened_.size() > kMaxSessions) {
    sessions_.erase(opened_.front());
    opened_.pop_front();
  }
  return session;
}

std::string AccessGuard::AntiForgeryToken(std::string_view cookie) const {
  const std::lock_guard lock(mutex_);
  const std::string* antiForgery = SessionOf(cookie);
  return antiForgery != nullptr ? *antiForgery : std::string();
}

std::string AccessGuard::SessionCookie(const std::string& session) {
  return std::string(kSessionCookie) + "=" + session + "; Path=/; HttpOnly; SameSite=Strict";
}

const std::string* AccessGuard::SessionOf(std::string_view cookie) const {
  const std::string_view session = CookieValue(cookie, kSessionCookie);
  if (session.empty()) return nullptr;
  const auto found = sessions_.find(std::string(session));
  return found != sessions_.end() ? &found->second : nullptr;
}

}  // namespace zrw::app
