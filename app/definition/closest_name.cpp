// Edit distance between names, ignoring letter case.
#include "app/definition/closest_name.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace zrw::app {
namespace {

constexpr std::size_t kMaxDistance = 3;

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Levenshtein distance with two rows instead of a full table. previous[j] is the distance between
// the part of a handled so far and the first j characters of b; it starts as 0, 1, 2 and so on,
// the cost of inserting j characters. The swap after each row leaves the result in previous, also
// when a is empty.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> previous(b.size() + 1);
  std::vector<std::size_t> current(b.size() + 1);
  std::iota(previous.begin(), previous.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t substitution = previous[j - 1] + (Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
    }
    std::swap(previous, current);
  }
  return previous[b.size()];
}

}  // namespace

std::optional<std::string> ClosestName(std::string_view typed, const std::vector<std::string>& known) {
  std::optional<std::string> closest;
  // One more than the largest distance allowed, since the comparison below is strict: 2 typed
  // characters allow 1 edit, 7 allow 2, and 9 or more allow 3. Being strict, it also keeps the
  // first of equally near names.
  std::size_t best = std::min(kMaxDistance, std::max<std::size_t>(1, typed.size() / 3)) + 1;
  for (const std::string& name : known) {
    const std::size_t distance = EditDistance(typed, name);
    if (distance < best) {
      best = distance;
      closest = name;
    }
  }
  return closest;
}

}  // namespace zrw::app
