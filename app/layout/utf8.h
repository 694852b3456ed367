// UTF-8 as the outputs show it: a byte that begins no valid sequence (a name stored in another
// encoding, a cut sequence, a blob) is one U+FFFD in the text and PDF outputs alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zrw::app {

// The length of the valid UTF-8 sequence `text` begins with (1 to 4), or 0 when it begins with none
// (an empty text included). Overlong forms, surrogates and code points past U+10FFFF are invalid.
std::size_t ValidSequenceLength(std::string_view text) noexcept;

// `text` with each byte that begins no valid sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

}  // namespace zrw::app
