// The location masker on any password in every form of location: a URI's "user:password@" (an '@',
// '/', ':' or '?' of the password unencoded included), its "?password=", libpq's key-value form bare or
// quoted, the scheme in any letter case after blanks, other parts and a query that holds '@' too. No
// byte of the password may show: the masked location is the same as with another password in its
// place, and the argument blanked for the process list holds '*' wherever the password was, whether
// the location stands alone or as an option's value ("--db=…").
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/database_location.h"

namespace {

// Ends the run, naming the broken invariant, when `condition` is false.
void Require(bool condition, const char* invariant) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken: %s\n", invariant);
  std::abort();
}

// Reads the fuzzer's bytes in order: a byte, or a text up to a NUL.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : bytes_(reinterpret_cast<const char*>(data), size) {}

  unsigned char Byte() { return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) : 0; }

  std::string_view Text() {
    const std::size_t end = std::min(bytes_.find('\0', at_), bytes_.size());
    const std::string_view text = bytes_.substr(at_, end - at_);
    at_ = std::min(end + 1, bytes_.size());
    return text;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// A part that is no password: its bytes folded into `alphabet`.
std::string Part(std::string_view text, std::string_view alphabet) {
  std::string part;
  for (const char c : text) part += alphabet[static_cast<unsigned char>(c) % alphabet.size()];
  return part;
}

// How a form writes its password, and where in the location the password's text stands.
struct Location {
  std::string text;
  std::size_t passwordAt = 0;
  std::size_t passwordLength = 0;
};

struct Parts {
  unsigned form = 0;
  std::string scheme;
  std::string user, host, database, query;
};

std::string KeyValueQuoted(std::string_view password) {
  const bool bare = !password.empty() && password.find_first_of(" \t\r\n\f\v'\\") == std::string_view::npos &&
                    password.find('\0') == std::string_view::npos;
  if (bare) return std::string(password);
  std::string quoted = "'";
  for (const char c : password) {
    if (c == '\'' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

Location Write(const Parts& parts, std::string_view password) {
  Location location;
  std::string written(password);
  switch (parts.form) {
    case 0:  // user:password@host
      location.text = parts.scheme + parts.user + ":";
      break;
    case 1:  // ?password=, which ends at the next "&name=": the password holds no '='
      for (char& c : written) c = c == '=' ? '-' : c;
      location.text = parts.scheme + parts.user + "@" + parts.host + (parts.database.empty() ? "" : "/" + parts.database) +
                      "?" + parts.query +
                      (parts.query.empty() ? "" : "&") + "password=";
      break;
    default:  // libpq's key-value form
      written = KeyValueQuoted(password);
      location.text = parts.scheme + "host=" + parts.host + " dbname=" + parts.database + " password = ";
      break;
  }
  location.passwordAt = location.text.size();
  location.passwordLength = written.size();
  location.text += written;
  switch (parts.form) {
    case 0:
      location.text += "@" + parts.host + "/" + parts.database + (parts.query.empty() ? "" : "?" + parts.query);
      break;
    case 1:
      location.text += parts.query.empty() ? "" : "&sslmode=" + parts.query;
      break;
    default:
      location.text += " user=" + parts.user;
      break;
  }
  return location;
}

void CheckBlanked(const Location& location, std::string_view prefix) {
  std::string argument = std::string(prefix) + location.text;
  zrw::runtime::BlankPasswords(argument);
  for (std::size_t i = 0; i < location.passwordLength; ++i) {
    Require(argument[prefix.size() + location.passwordAt + i] == '*', "the password is blanked in the argument");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  Parts parts;
  const unsigned char shape = input.Byte();
  parts.form = shape % 3;
  if (parts.form < 2) {
    std::string scheme = (shape & 4) != 0 ? "postgres://" : "postgresql://";
    for (std::size_t i = 0; i < scheme.size(); ++i) {
      if ((input.Byte() & 1) != 0 && scheme[i] >= 'a' && scheme[i] <= 'z') scheme[i] = static_cast<char>(scheme[i] - 32);
    }
    parts.scheme = std::string((shape >> 3) % 3, ' ') + scheme;
  }
  const std::string_view password = input.Text();
  parts.user = Part(input.Text(), "abcdefghijklmnopqrstuvwxyz0123456789_.%");
  parts.host = Part(input.Text(), "abcdefghijklmnopqrstuvwxyz0123456789.-");
  parts.database = Part(input.Text(), "abcdefghijklmnopqrstuvwxyz0123456789_");
  // A query's names and values, '@' and ':' among them (an '@' there moves where the userinfo may end).
  parts.query = Part(input.Text(), "abcdefghijklmnopqrstuvwxyz0123456789=&@:_");

  const Location written = Write(parts, password);
  const Location other = Write(parts, std::string(password.size(), 'x'));
  Require(zrw::runtime::MaskedLocation(written.text) == zrw::runtime::MaskedLocation(other.text),
          "the masked location does not depend on the password");
  CheckBlanked(written, "");
  CheckBlanked(written, "--db=");
  return 0;
}
