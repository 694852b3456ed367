// Text as the outputs show it, the same in the text, the PDF and the XLSX: a byte that begins no valid
// UTF-8 sequence (a name stored in another encoding, a cut sequence, a blob) is one U+FFFD, and a
// control character is shown, never obeyed (so a name breaks no line or page and drives no terminal).
// A letter stored as its base and combining marks (decomposed, NFD) is composed (NFC), and text is
// measured by the characters a reader sees (grapheme clusters), each in the columns it takes: two for
// a wide one (Chinese, Japanese, Korean, most emoji), one for any other.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zrw::app {

// The length of the valid UTF-8 sequence `text` begins with (1 to 4), or 0 when it begins with none
// (an empty text included). Overlong forms, surrogates and code points past U+10FFFF are invalid.
std::size_t ValidSequenceLength(std::string_view text) noexcept;

// `text` with each byte that begins no valid sequence replaced by U+FFFD, and each control character
// (U+0000 to U+001F, U+007F, U+0080 to U+009F: tab, newline and form feed among them) written as its
// bytes in the form \xNN, as zrw's messages write them.
std::string ShownText(std::string_view text);

// `text` (valid UTF-8) in Unicode's composed normal form, NFC.
std::string Composed(std::string text);

// A value as every output shows it: ShownText, composed.
inline std::string ShownValue(std::string_view text) { return Composed(ShownText(text)); }

// One character as shown: its bytes (a base and the marks it carries, an emoji sequence) and columns.
struct ShownCharacter {
  std::string_view text;
  std::size_t columns = 1;
};

// The characters as shown of a text, one after the other; a byte of no UTF-8 is one of them.
class ShownCharacters {
 public:
  explicit ShownCharacters(std::string_view text) noexcept : text_(text) {}
  // The next one; false after the last.
  bool Next(ShownCharacter& character) noexcept;

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// The columns `text` takes, character by character as shown.
std::size_t DisplayWidth(std::string_view text);

// The number of code points of `text` (valid UTF-8).
std::size_t CodePoints(std::string_view text) noexcept;

// The characters of `text` that fit in `columns`; a wide one that would cross the edge is left out.
std::string_view FittingColumns(std::string_view text, std::size_t columns);

}  // namespace zrw::app
