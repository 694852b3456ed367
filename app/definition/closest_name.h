// The known name a mistyped one most likely meant, for "did you mean ...?" advice.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zrw::app {

// The name of `known` that equals `typed` but for letter case, else the one nearest by edit distance
// (insertions, deletions, substitutions, case-insensitive) when it is near enough to be a slip: at
// most a third of the typed name's length, and at most 3. Nothing when no name is that near.
std::optional<std::string> ClosestName(std::string_view typed, const std::vector<std::string>& known);

}  // namespace zrw::app
