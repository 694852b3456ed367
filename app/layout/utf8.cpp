// Checking UTF-8 one sequence at a time, by the table of well-formed sequences of Unicode's chapter 3,
// and writing out the control characters it holds; normal forms, grapheme clusters and their widths by
// utf8proc.
#include "app/layout/utf8.h"

#include <fmt/format.h>
#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

namespace zrw::app {

std::size_t ValidSequenceLength(std::string_view text) noexcept {
  if (text.empty()) return 0;
  const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;  // the bounds of the second byte, which rule out overlong forms,
  unsigned char high = 0xbf;  // surrogates and code points past U+10FFFF
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t at = 2; at < length; ++at) {
    if (byte(at) < 0x80 || byte(at) > 0xbf) return 0;
  }
  return length;
}

namespace {

// C0 (tab, newline and form feed among them), DEL and C1: characters a terminal or a printer obeys.
bool IsControl(std::string_view character) {
  const auto byte = [&character](std::size_t at) { return static_cast<unsigned char>(character[at]); };
  if (character.size() == 1) return byte(0) < 0x20 || byte(0) == 0x7f;
  return character.size() == 2 && byte(0) == 0xc2 && byte(1) <= 0x9f;
}

}  // namespace

std::string ShownText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = ValidSequenceLength(text.substr(at));
    if (length == 0) {
      shown += "\xEF\xBF\xBD";
      ++at;
      continue;
    }
    const std::string_view character = text.substr(at, length);
    if (IsControl(character)) {
      for (const char byte : character) shown += fmt::format("\\x{:02x}", static_cast<unsigned char>(byte));
    } else {
      shown += character;
    }
    at += length;
  }
  return shown;
}

namespace {

// Below U+0300 no character combines with another or decomposes, and each takes one column: most
// texts of a Latin script are measured and kept as they are, byte by byte.
bool BelowCombiningMarks(std::string_view text) noexcept {
  return std::none_of(text.begin(), text.end(), [](char byte) { return static_cast<unsigned char>(byte) >= 0xcc; });
}

struct FreeDeleter {
  void operator()(utf8proc_uint8_t* text) const noexcept { std::free(text); }
};

}  // namespace

std::string Composed(std::string text) {
  if (BelowCombiningMarks(text)) return text;
  utf8proc_uint8_t* composed = nullptr;
  const utf8proc_ssize_t length =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()), static_cast<utf8proc_ssize_t>(text.size()),
                   &composed, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  const std::unique_ptr<utf8proc_uint8_t, FreeDeleter> owner(composed);
  if (length == UTF8PROC_ERROR_NOMEM) throw std::bad_alloc();
  if (length < 0) return text;  // not valid UTF-8: left as it is, for ShownText to mend
  return std::string(reinterpret_cast<const char*>(composed), static_cast<std::size_t>(length));
}

bool ShownCharacters::Next(ShownCharacter& character) noexcept {
  if (at_ >= text_.size()) return false;
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text_.data());
  const auto size = static_cast<utf8proc_ssize_t>(text_.size());
  const std::size_t start = at_;
  utf8proc_int32_t previous = 0;
  utf8proc_ssize_t length = utf8proc_iterate(bytes + at_, size - static_cast<utf8proc_ssize_t>(at_), &previous);
  if (length <= 0) {
    character = {text_.substr(at_++, 1), 1};
    return true;
  }
  at_ += static_cast<std::size_t>(length);
  // Between two characters below U+0300 there is always a break (a carriage return before a line feed
  // aside, which the outputs never hold raw).
  if (previous < 0x300 && (at_ == text_.size() || static_cast<unsigned char>(text_[at_]) < 0xcc)) {
    character = {text_.substr(start, at_ - start), 1};
    return true;
  }
  int columns = utf8proc_charwidth(previous);
  utf8proc_int32_t state = 0;
  while (at_ < text_.size()) {
    utf8proc_int32_t next = 0;
    length = utf8proc_iterate(bytes + at_, size - static_cast<utf8proc_ssize_t>(at_), &next);
    if (length <= 0 || utf8proc_grapheme_break_stateful(previous, next, &state)) break;
    columns = std::max(columns, utf8proc_charwidth(next));
    at_ += static_cast<std::size_t>(length);
    previous = next;
  }
  character = {text_.substr(start, at_ - start), static_cast<std::size_t>(std::max(columns, 1))};
  return true;
}

std::size_t CodePoints(std::string_view text) noexcept {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char byte) { return (static_cast<unsigned char>(byte) & 0xc0) != 0x80; }));
}

std::size_t DisplayWidth(std::string_view text) {
  if (BelowCombiningMarks(text)) return CodePoints(text);
  std::size_t columns = 0;
  ShownCharacters characters(text);
  for (ShownCharacter character; characters.Next(character);) columns += character.columns;
  return columns;
}

std::string_view FittingColumns(std::string_view text, std::size_t columns) {
  std::size_t used = 0;
  std::size_t end = 0;
  ShownCharacters characters(text);
  for (ShownCharacter character; characters.Next(character) && used + character.columns <= columns;) {
    used += character.columns;
    end = static_cast<std::size_t>(character.text.data() + character.text.size() - text.data());
  }
  return text.substr(0, end);
}

}  // namespace zrw::app
