// The one hash of the runtime's tables: the named parameters, the Locate indexes, the cached formats
// and the dataset's indexes by field list.
//
// Hashes are 64 bits wide on every platform; ToSizeHash gives a standard container its size_t, with
// the high half folded in where size_t has 32 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zrw::runtime {

// FNV-1a over the bytes as `fold` gives them (a case-insensitive table folds the case): the texts
// hashed are short (names, field lists, formats, key cells), so a byte loop beats a block hash with its
// set-up. The well-mixed high bits are folded into the low ones that a power-of-two table takes.
template <class Fold>
constexpr std::uint64_t HashBytes(std::string_view bytes, Fold fold) noexcept {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char byte : bytes) hash = (hash ^ fold(static_cast<unsigned char>(byte))) * 0x100000001b3u;
  return hash ^ (hash >> 29);
}

constexpr std::uint64_t HashBytes(std::string_view bytes) noexcept {
  return HashBytes(bytes, [](unsigned char byte) { return byte; });
}

// A 64-bit word spread over the whole hash by Fibonacci multiplication; its high bits are the best
// mixed, so a table of 2^k places takes the top k.
constexpr std::uint64_t HashWord(std::uint64_t word) noexcept { return word * 0x9e3779b97f4a7c15u; }

// The hash of a key of several parts, from the hash so far and the next part's.
constexpr std::uint64_t HashCombine(std::uint64_t seed, std::uint64_t part) noexcept {
  return seed ^ (part + 0x9e3779b97f4a7c15u + (seed << 6) + (seed >> 2));
}

constexpr std::size_t ToSizeHash(std::uint64_t hash) noexcept {
  if constexpr (sizeof(std::size_t) < sizeof(std::uint64_t)) {
    return static_cast<std::size_t>(hash ^ (hash >> 32));
  } else {
    return static_cast<std::size_t>(hash);
  }
}

// For unordered containers keyed by std::string; transparent, so a lookup by string_view allocates
// nothing (with std::equal_to<>).
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept { return ToSizeHash(HashBytes(text)); }
};

}  // namespace zrw::runtime
