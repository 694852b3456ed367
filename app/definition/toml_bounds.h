// Bounds on a report definition's text, checked before the TOML reader sees it: the reader recurses
// on nested arrays, inline tables and dotted keys, and its own limits let a small hostile file exhaust
// the stack. A definition is a few kilobytes of shallow tables, so the bounds are far above any real
// one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zrw::app {

inline constexpr std::size_t kMaxDefinitionBytes = 1 << 20;
inline constexpr int kMaxDefinitionNesting = 32;   // arrays and inline tables, one in another
inline constexpr int kMaxDefinitionKeyParts = 16;  // "a.b.c" has 3

struct TomlBoundFault {
  int line;  // from 1
  std::string reason;
};

// The first bound `text` passes, with its line; nothing when it keeps within every bound. Strings and
// comments are skipped as TOML reads them, so their content counts for nothing.
std::optional<TomlBoundFault> TomlBoundFaultOf(std::string_view text);

}  // namespace zrw::app
