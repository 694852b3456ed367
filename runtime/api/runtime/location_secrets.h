// What no message may show of a PostgreSQL URI, and libpq's and the server's messages made safe to
// show: libpq quotes parts of a URI it cannot read or connect with, and a password with an unencoded
// '@' or '/' lands in parts that are no password to it (the host, the port, the database).
//
// Only the host application, the runtime and tests use this header; modules see host/ alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/zrw_api.h"
#include "runtime/database_location.h"

namespace zrw::runtime {

class ZRW_API LocationSecrets {
 public:
  // The secrets of `uri` (as PostgresUri gives it): each place a password may stand (PasswordSpans),
  // as written and decoded, the password as libpq reads it, and each value libpq reads from those
  // places.
  explicit LocationSecrets(std::string uri);

  // `text` with each secret replaced by "***", and each "quoted" part of it that the URI holds only
  // where a password may stand.
  std::string Masked(std::string_view text) const;

 private:
  bool OnlyWherePasswordsStand(std::string_view part) const;

  std::string uri_;
  std::vector<TextSpan> spans_;
  std::vector<std::string> secrets_;  // the longest first
};

// Raises, naming the location masked, when libpq would read a part of a password as the host, the
// port or the database (an '@' there: the password holds an unencoded '@' or '/'), before anything of
// it is sent to a name server or a server.
ZRW_API void RefuseMisreadPassword(const std::string& uri);

// A libpq or server message on one line, ending in a stop, with the secrets masked.
ZRW_API std::string ServerMessage(std::string_view text, const LocationSecrets& secrets);

}  // namespace zrw::runtime
