// Finding what a PostgreSQL URI must never show, by reading it as libpq does.
#include "runtime/location_secrets.h"

#include <libpq-fe.h>

#include <algorithm>
#include <memory>

#include "host/exception.h"
#include "runtime/text/messages.h"

namespace zrw::runtime {
namespace {

// Collects the texts by which a PostgreSQL URI's password could surface and stars them out of
// messages. The LocationSecrets constructor joins two readings of the URI, the spans from
// PasswordSpans and the options libpq parses, into one list. ServerMessage passes a server's text
// through Masked before tidying it into one line. RefuseMisreadPassword works apart from that list
// and raises when an '@' shows that libpq would split the password.
struct FreeConninfo {
  void operator()(PQconninfoOption* options) const noexcept { PQconninfoFree(options); }
};
using Conninfo = std::unique_ptr<PQconninfoOption, FreeConninfo>;

// The options libpq reads from `uri`; null when it cannot read it.
Conninfo ReadConninfo(const std::string& uri) {
  char* error = nullptr;
  Conninfo options(PQconninfoParse(uri.c_str(), &error));
  PQfreemem(error);
  return options;
}

void ReplaceAll(std::string& text, std::string_view part, std::string_view by) {
  // The search resumes after the inserted text, so a part that occurs in the replacement, such as
  // "*" in "***", is not replaced without end.
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + by.size())) {
    text.replace(at, part.size(), by);
  }
}

}  // namespace

LocationSecrets::LocationSecrets(std::string uri) : uri_(std::move(uri)), spans_(PasswordSpans(uri_)) {
  for (const TextSpan& span : spans_) {
    const std::string_view written = std::string_view(uri_).substr(span.begin, span.end - span.begin);
    secrets_.emplace_back(written);
    // Kept both as written and decoded, because a message may carry either: p%40ss or p@ss.
    secrets_.push_back(PercentDecoded(written));
  }
  if (const Conninfo options = ReadConninfo(uri_)) {
    for (const PQconninfoOption* option = options.get(); option->keyword != nullptr; ++option) {
      if (option->val == nullptr) continue;
      const std::string_view value = option->val;
      // libpq may split the URI elsewhere and put a piece of the password in another option, so a
      // value found just within the password spans counts as a secret too.
      if (std::string_view(option->keyword) == "password" || OnlyWherePasswordsStand(value)) secrets_.emplace_back(value);
    }
  }
  // An empty secret would match at every position and keep ReplaceAll inserting stars forever.
  std::erase_if(secrets_, [](const std::string& secret) { return secret.empty(); });
  // Longest first: with the secrets "abc" and "abcd", masking "abc" first would turn "abcd" into
  // "***d".
  std::sort(secrets_.begin(), secrets_.end(),
            [](const std::string& left, const std::string& right) { return left.size() > right.size(); });
}

bool LocationSecrets::OnlyWherePasswordsStand(std::string_view part) const {
  if (part.empty()) return false;
  bool found = false;
  for (auto at = uri_.find(part); at != std::string::npos; at = uri_.find(part, at + 1)) {
    const auto overlaps = [&](const TextSpan& span) { return at < span.end && at + part.size() > span.begin; };
    if (std::none_of(spans_.begin(), spans_.end(), overlaps)) return false;
    found = true;
  }
  return found;
}

std::string LocationSecrets::Masked(std::string_view text) const {
  std::string masked(text);
  // libpq quotes the parts of the URI it speaks of.
  for (std::size_t open = masked.find('"'); open != std::string::npos; open = masked.find('"', open + 1)) {
    const std::size_t close = masked.find('"', open + 1);
    if (close == std::string::npos) break;
    if (OnlyWherePasswordsStand(std::string_view(masked).substr(open + 1, close - open - 1))) {
      masked.replace(open + 1, close - open - 1, "***");
      open += 4;
    } else {
      open = close;
    }
  }
  for (const std::string& secret : secrets_) ReplaceAll(masked, secret, "***");
  return masked;
}

// libpq ends "user:password@" at the first '@' before any '/': a second '@' before the host's end means
// the password held one.
bool HostHoldsAnAt(std::string_view uri) {
  const std::size_t rest = uri.find("://") + 3;
  const std::size_t at = uri.find('@', rest);
  if (at == std::string_view::npos || at > uri.find('/', rest)) return false;
  return uri.find('@', at + 1) < uri.find_first_of("/?", at + 1);
}

void RefuseMisreadPassword(const std::string& uri) {
  bool misread = HostHoldsAnAt(uri);
  if (const Conninfo options = ReadConninfo(uri)) {
    for (const PQconninfoOption* option = options.get(); option->keyword != nullptr; ++option) {
      const std::string_view keyword = option->keyword;
      misread = misread || ((keyword == "host" || keyword == "hostaddr" || keyword == "port" || keyword == "dbname") &&
                            option->val != nullptr && std::string_view(option->val).find('@') != std::string_view::npos);
    }
  }
  if (misread) {
    throw Exception(Say("The location '{0}' has '@' in the server, the port or the database: libpq would read "
                        "part of the password there. Write the password's '@' and '/' as %40 and %2F, or keep "
                        "the password in the password file (~/.pgpass) or in a service file.",
                        {MaskedLocation(uri)}));
  }
}

std::string ServerMessage(std::string_view text, const LocationSecrets& secrets) {
  // Masked before the blanks are joined, which would change a password holding a run of them.
  const std::string masked = secrets.Masked(text);
  std::string message;
  bool blank = false;
  for (const char c : masked) {
    if (c == '\n' || c == '\t' || c == ' ') {
      // A run of blanks is only noted here and written as one space before the next character, so
      // leading and trailing ones vanish.
      blank = !message.empty();
    } else {
      if (blank) message += ' ';
      message += c;
      blank = false;
    }
  }
  if (message.empty() || (message.back() != '.' && message.back() != '?' && message.back() != '!')) message += '.';
  return message;
}

}  // namespace zrw::runtime
