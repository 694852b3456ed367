// Reading a database's location: which kind of database it names, and where a password stands in it.
#include "runtime/database_location.h"

#include <algorithm>

#include "runtime/names.h"

namespace zrw::runtime {
namespace {

constexpr std::string_view kBlanks = " \t\r\n\f\v";
constexpr std::string_view kSchemes[] = {"postgresql://", "postgres://"};
constexpr std::string_view kMask = "***";

std::size_t FirstNonBlank(std::string_view text, std::size_t from = 0) {
  const std::size_t at = text.find_first_not_of(kBlanks, from);
  return at == std::string_view::npos ? text.size() : at;
}

// The length of the PostgreSQL scheme that `text` starts with, without regard to case; 0 for none.
std::size_t SchemeLength(std::string_view text) noexcept {
  for (const std::string_view scheme : kSchemes) {
    if (text.size() >= scheme.size() && EqualsIgnoreCase(text.substr(0, scheme.size()), scheme)) return scheme.size();
  }
  return 0;
}

// The end of a query value that starts at `at`: the next '&' that opens a "name=" pair, or the end, so
// an '&' the password holds unencoded is hidden with it.
std::size_t QueryValueEnd(std::string_view uri, std::size_t at) {
  for (std::size_t mark = uri.find('&', at); mark != std::string_view::npos; mark = uri.find('&', mark + 1)) {
    const std::size_t equals = uri.find_first_of("=&", mark + 1);
    if (equals != std::string_view::npos && uri[equals] == '=' && equals > mark + 1) return mark;
  }
  return uri.size();
}

// "user:password@" and "password=" of a URI whose text after the scheme starts at `rest`.
void AddUriSpans(std::string_view uri, std::size_t rest, std::vector<TextSpan>& spans) {
  const std::size_t lastAt = uri.rfind('@');
  const std::size_t firstAt = uri.find('@', rest);
  const std::size_t colon = uri.find(':', rest);
  const std::size_t slash = uri.find('/', rest);
  const std::size_t question = uri.find('?', rest);
  std::size_t query = rest;
  if (firstAt != std::string_view::npos && colon < firstAt && colon < slash && colon < question) {
    spans.push_back({colon + 1, lastAt});
    query = lastAt + 1;
  }
  for (std::size_t mark = uri.find_first_of("?&", query); mark != std::string_view::npos;
       mark = uri.find_first_of("?&", mark + 1)) {
    const std::size_t equals = uri.find('=', mark + 1);
    if (equals == std::string_view::npos) return;
    if (PercentDecoded(uri.substr(mark + 1, equals - mark - 1)) != "password") continue;
    const std::size_t end = QueryValueEnd(uri, equals + 1);
    spans.push_back({equals + 1, end});
    if (end == uri.size()) return;
    mark = end - 1;
  }
}

// The end of a key-value form's value at `at`: a quoted one (backslash escapes) past its closing quote,
// a bare one at the next blank.
std::size_t KeyValueEnd(std::string_view text, std::size_t at) {
  if (at >= text.size() || text[at] != '\'') {
    const std::size_t blank = text.find_first_of(kBlanks, at);
    return blank == std::string_view::npos ? text.size() : blank;
  }
  for (std::size_t next = at + 1; next < text.size(); ++next) {
    if (text[next] == '\\') {
      ++next;
    } else if (text[next] == '\'') {
      return next + 1;
    }
  }
  return text.size();
}

// The values of "password" in libpq's key-value form ("host=db password='x y'"), its name in any
// letter case, wherever it stands.
void AddKeyValueSpans(std::string_view text, std::vector<TextSpan>& spans) {
  for (std::size_t at = FirstNonBlank(text); at < text.size(); at = FirstNonBlank(text, at)) {
    const std::size_t nameEnd = std::min(text.find_first_of(kBlanks, at), text.find('=', at));
    if (nameEnd == std::string_view::npos) return;
    const std::size_t equals = FirstNonBlank(text, nameEnd);
    if (equals == text.size() || text[equals] != '=') {
      at = nameEnd;
      continue;
    }
    const std::size_t value = FirstNonBlank(text, equals + 1);
    if (EqualsIgnoreCase(text.substr(at, nameEnd - at), "password")) {
      at = KeyValueEnd(text, value);
      spans.push_back({value, at});
    } else {
      // Another value is read for a password's name too ("dbname= password=x" gives dbname the word
      // "password" to libpq), so that no reading of the text shows one.
      at = value;
    }
  }
}

// Where in an argument a location may start: the argument itself, and the value of an option given
// in it ("--db=VALUE", "-oVALUE").
std::vector<std::size_t> LocationStarts(std::string_view argument) {
  std::vector<std::size_t> starts{0};
  if (!argument.starts_with('-')) return starts;
  if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) starts.push_back(equals + 1);
  if (!argument.starts_with("--") && argument.size() > 2) starts.push_back(2);
  return starts;
}

}  // namespace

std::string PercentDecoded(std::string_view text) {
  const auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string decoded;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '%' && at + 2 < text.size() && hex(text[at + 1]) >= 0 && hex(text[at + 2]) >= 0) {
      decoded += static_cast<char>(hex(text[at + 1]) * 16 + hex(text[at + 2]));
      at += 2;
    } else {
      decoded += text[at];
    }
  }
  return decoded;
}

std::optional<std::string> PostgresUri(std::string_view location) {
  const std::size_t start = FirstNonBlank(location);
  const std::size_t scheme = SchemeLength(location.substr(start));
  if (scheme == 0) return std::nullopt;
  const std::size_t end = location.find_last_not_of(kBlanks) + 1;
  std::string uri(location.substr(start, end - start));
  std::transform(uri.begin(), uri.begin() + static_cast<std::ptrdiff_t>(scheme), uri.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return uri;
}

bool IsPostgresUri(std::string_view location) {
  return SchemeLength(location.substr(FirstNonBlank(location))) != 0;
}

std::vector<TextSpan> PasswordSpans(std::string_view location) {
  std::vector<TextSpan> spans;
  const std::size_t start = FirstNonBlank(location);
  if (const std::size_t scheme = SchemeLength(location.substr(start)); scheme != 0) {
    AddUriSpans(location, start + scheme, spans);
  } else {
    AddKeyValueSpans(location, spans);
  }
  return spans;
}

std::string MaskedLocation(std::string_view location) {
  std::string masked;
  std::size_t copied = 0;
  for (const TextSpan& span : PasswordSpans(location)) {
    masked.append(location.substr(copied, span.begin - copied)).append(kMask);
    copied = span.end;
  }
  return masked.append(location.substr(copied));
}

void BlankPasswords(std::span<char> argument) {
  const std::string_view text(argument.data(), argument.size());
  std::vector<TextSpan> blanked;
  for (const std::size_t start : LocationStarts(text)) {
    for (const TextSpan& span : PasswordSpans(text.substr(start))) blanked.push_back({start + span.begin, start + span.end});
  }
  for (const TextSpan& span : blanked) {
    std::fill(argument.begin() + static_cast<std::ptrdiff_t>(span.begin),
              argument.begin() + static_cast<std::ptrdiff_t>(span.end), '*');
  }
}

std::vector<MaskedText> PasswordsInArgument(std::string_view argument) {
  std::vector<MaskedText> found;
  for (const std::size_t start : LocationStarts(argument)) {
    const std::string_view location = argument.substr(start);
    if (!PasswordSpans(location).empty()) found.push_back({std::string(location), MaskedLocation(location)});
  }
  return found;
}

}  // namespace zrw::runtime
