// A database's location as the user writes it: a SQLite file's path or a PostgreSQL server's URI, and
// the places in it where a password may stand, which no message and no process listing may show.
//
// Only the host application, the runtime and tests use this header; modules see host/ alone.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/zrw_api.h"

namespace zrw::runtime {

// A part of a text: [begin, end).
struct TextSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The URI libpq is given for a location that names a PostgreSQL server: "postgresql://" or
// "postgres://" in any letter case after any blanks, returned with the scheme in lower case and
// without the blanks around it; nullopt for anything else, which is a SQLite file's path.
ZRW_API std::optional<std::string> PostgresUri(std::string_view location);
ZRW_API bool IsPostgresUri(std::string_view location);

// Where in `location` a password may stand, erring on the side of hiding more: in a URI, from the ':'
// after the user up to the last '@' (an '@' or '/' the password holds unencoded included) and the
// value of each "password=" of its query, up to the next "&name="; in any other text (libpq's
// key-value form, "host=… password=…"), the value of each "password =", quoted or bare.
ZRW_API std::vector<TextSpan> PasswordSpans(std::string_view location);

// `location` with each place of a password replaced by "***", for messages.
ZRW_API std::string MaskedLocation(std::string_view location);

// Overwrites each byte of a password in `argument` with '*': a location given whole, or the value of
// an option given in the same argument ("--db=…", "-o…").
ZRW_API void BlankPasswords(std::span<char> argument);

// `text` with its %XX escapes decoded, as libpq reads a URI's parts; a malformed escape stays.
std::string PercentDecoded(std::string_view text);

// The texts in `argument` that carry a password, as written, each with its masked form.
struct MaskedText {
  std::string written;
  std::string masked;
};
ZRW_API std::vector<MaskedText> PasswordsInArgument(std::string_view argument);

}  // namespace zrw::runtime
