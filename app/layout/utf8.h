// Text as the outputs show it, the same in the text, the PDF and the XLSX: a byte that begins no valid
// UTF-8 sequence (a name stored in another encoding, a cut sequence, a blob) is one U+FFFD, and a
// control character is shown, never obeyed (so a name breaks no line or page and drives no terminal).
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

}  // namespace zrw::app
