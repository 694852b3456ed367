// The checks, headers and log line around every request.
#include "app/serve/http_guard.h"

#include <chrono>
#include <mutex>

#include "app/i18n/messages.h"
#include "app/serve/accept_language.h"
#include "app/serve/api_views.h"

namespace zrw::app {
namespace {

// The page's own script, style and API only: no inline script, no frame, no other origin.
const httplib::Headers kSecurityHeaders{
    {"Content-Security-Policy",
     "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
     "form-action 'self'; frame-ancestors 'none'; base-uri 'none'"},
    {"X-Frame-Options", "DENY"},
    {"X-Content-Type-Options", "nosniff"},
    {"Referrer-Policy", "no-referrer"},
    {"Cache-Control", "no-store"},
};

// A missing header reads as an empty one. The view points into the request, so it must not be kept
// beyond it.
std::string_view Header(const httplib::Request& request, const char* name) {
  const auto found = request.headers.find(name);
  return found != request.headers.end() ? std::string_view(found->second) : std::string_view();
}

// The address printed at start: its token opens a session, and the page is reloaded without it, so
// that the token stays out of the history and of what the page's address shows.
bool OpenSession(AccessGuard& guard, const httplib::Request& request, httplib::Response& response) {
  // False means only that this is not a sign-in: the caller goes on to Check, which gives the
  // actual answer.
  if (request.path != "/" || !request.has_param("token")) return false;
  // Comes before the token is looked at, so a request under a foreign name opens no session even
  // with the right token; Check then refuses it with 403.
  if (!guard.KnownHost(Header(request, "Host"))) return false;
  const std::optional<std::string> session = guard.OpenSession(request.get_param_value("token"));
  // After a wrong token a browser with a live session still gets the page, through its cookie;
  // without one, Check leads to the 401.
  if (!session) return false;
  response.set_header("Set-Cookie", AccessGuard::SessionCookie(*session));
  // 303 makes the browser fetch "/" with GET, now sending the cookie set above.
  response.set_redirect("/", 303);
  return true;
}

void Refuse(Access access, const httplib::Request& request, httplib::Response& response) {
  // Set here because a refused request never reaches its route, where Localized would set it.
  const ThreadMessageLanguage language(MessageLocale(Header(request, "Accept-Language")));
  switch (access) {
    case Access::ForeignHost:
      AnswerError(response, 403,
                  Say("The Host '{}' is not the address zrw serve listens on: open the address it printed.",
                      Header(request, "Host")));
      return;
    case Access::NoCredentials:
      AnswerError(response, 401,
                  Tr("This request needs the access token (Authorization: Bearer TOKEN) or the session of the "
                     "address zrw serve printed when it started."));
      // A person who opened the bare address reads a sentence, not JSON.
      if (request.path == "/") {
        // Replaces the JSON body that AnswerError has just set; the status stays 401.
        std::string page = "<!doctype html><meta charset=\"utf-8\"><title>zrw</title><p>";
        page += Tr("This page needs the address zrw serve printed when it started: open that address again.");
        response.set_content(page + "</p>\n", "text/html; charset=utf-8");
      }
      return;
    case Access::Forged:
      AnswerError(response, 403,
                  Tr("This request changes the server's state without the page's anti-forgery token "
                     "(X-CSRF-Token): it was refused."));
      return;
    // The guard calls Refuse only for the other values; this case completes the switch.
    case Access::Allowed:
      return;
  }
}

}  // namespace

void AnswerError(httplib::Response& response, int status, const std::string& message) {
  response.status = status;
  // A body set here is also what tells the error handler in InstallGuard to leave the answer
  // alone.
  response.set_content(JsonText({{"error", message}}), "application/json");
}

// Sets the limits, then hooks into the library at three points: before routing, to let a request
// in or answer it; on an error status, to give a body to answers that have none; and after the
// answer, to log it.
void InstallGuard(httplib::Server& server, AccessGuard& guard, std::ostream& log) {
  // The library itself answers a larger body with 413, which the error handler below then puts
  // into words.
  server.set_payload_max_length(kMaxRequestBytes);
  server.set_read_timeout(std::chrono::seconds(10));
  server.set_write_timeout(std::chrono::seconds(30));
  // A connection is closed after 100 requests, or after 5 seconds without a new one, so idle
  // clients do not hold on to the server's threads.
  server.set_keep_alive_max_count(100);
  server.set_keep_alive_timeout(5);
  server.set_default_headers(kSecurityHeaders);
  server.set_pre_routing_handler([&guard](const httplib::Request& request, httplib::Response& response) {
    // Must come before Check: the first visit with the token in its address has neither a bearer
    // header nor a cookie, and Check would answer it with 401.
    if (OpenSession(guard, request, response)) return httplib::Server::HandlerResponse::Handled;
    // The fields are views into the request, which outlives this call.
    const Access access = guard.Check({.method = request.method,
                                       .host = Header(request, "Host"),
                                       .authorization = Header(request, "Authorization"),
                                       .cookie = Header(request, "Cookie"),
                                       .antiForgery = Header(request, "X-CSRF-Token")});
    if (access == Access::Allowed) return httplib::Server::HandlerResponse::Unhandled;
    Refuse(access, request, response);
    return httplib::Server::HandlerResponse::Handled;
  });
  server.set_error_handler([](const httplib::Request& request, httplib::Response& response) {
    // The library calls this for handlers' own errors too. A 404 or 409 written by AnswerError has
    // a body and is kept; only errors without one, such as an unknown path, are worded here.
    if (!response.body.empty()) return;
    const ThreadMessageLanguage language(MessageLocale(Header(request, "Accept-Language")));
    if (response.status == 404) {
      AnswerError(response, 404, Say("There is nothing at '{}' on this server.", request.path));
    } else if (response.status == 413) {
      AnswerError(response, 413, Say("The request is larger than the {} bytes this server takes.", kMaxRequestBytes));
    } else {
      AnswerError(response, response.status, Say("The request was refused (HTTP {}).", response.status));
    }
  });
  // The path only, never the query, which may hold the token.
  server.set_logger([&log, mutex = std::make_shared<std::mutex>()](const httplib::Request& request,
                                                                  const httplib::Response& response) {
    // Requests are answered on several threads, and the lock keeps their lines whole. The mutex
    // sits in a shared_ptr because the logger is stored as a std::function, which needs a copyable
    // callable.
    const std::lock_guard lock(*mutex);
    // The size is that of the body held in the response; a file sent by GetFile's content provider
    // is not part of it.
    log << request.remote_addr << ' ' << request.method << ' ' << request.path << ' ' << response.status << ' '
        << response.body.size() << '\n'
        << std::flush;
  });
}

}  // namespace zrw::app
