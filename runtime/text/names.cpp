// Case-insensitive names and field lists.
#include "runtime/names.h"

#include "runtime/text/hash.h"

namespace zrw::runtime {
namespace {

// Folds ASCII letters only, whatever the locale; other bytes, such as those of accented letters,
// must match exactly.
constexpr unsigned char FoldCase(char c) noexcept {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : static_cast<unsigned char>(c);
}

std::string_view TrimBlanks(std::string_view text) noexcept {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

bool EqualsIgnoreCase(std::string_view left, std::string_view right) noexcept {
  if (left.size() != right.size()) return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (FoldCase(left[i]) != FoldCase(right[i])) return false;
  }
  return true;
}

// Uses the same folding as EqualsIgnoreCase, so names that compare equal hash equally. Changing
// one without the other would break look-ups.
std::size_t IgnoreCaseHash::operator()(std::string_view name) const noexcept {
  return ToSizeHash(HashBytes(name, FoldCase));
}

// The names are views into `list`, which must outlive them. Empty entries are kept: "A; B;" gives
// "A", "B" and "", and an empty list gives one empty name.
std::vector<std::string_view> SplitFieldList(std::string_view list) {
  std::vector<std::string_view> names;
  std::size_t start = 0;
  while (true) {
    const auto end = list.find(';', start);
    names.push_back(TrimBlanks(list.substr(start, end == std::string_view::npos ? end : end - start)));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return names;
}

}  // namespace zrw::runtime
