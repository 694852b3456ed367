// What differs between compilers and systems, behind plain names: the rest of the runtime is standard
// C++ and never meets a built-in or a conditional on the platform.
//
// GCC and clang (Linux, MinGW) take the built-ins; MSVC takes its intrinsics or the portable forms.
// Defining ZRW_PORTABLE_UINT128 selects the portable 128-bit arithmetic even where the compiler has
// its own, so that it can be built and tested on any machine.
#pragma once

#include <cfloat>
#include <compare>
#include <cstddef>
#include <cstdint>

#if defined(_MSC_VER) && !defined(__clang__) && (defined(_M_X64) || defined(_M_IX86))
#include <xmmintrin.h>
#endif

// A function kept out of line, so that its caller's common path stays small.
#if defined(_MSC_VER) && !defined(__clang__)
#define ZRW_NOINLINE __declspec(noinline)
#else
#define ZRW_NOINLINE [[gnu::noinline]]
#endif

// A small function inlined where the compiler's estimate of its size would keep it a call.
#if defined(_MSC_VER) && !defined(__clang__)
#define ZRW_ALWAYS_INLINE __forceinline
#else
#define ZRW_ALWAYS_INLINE [[gnu::always_inline]] inline
#endif

namespace zrw::port {

// Asks for the cache line holding `address` ahead of its use; a hint only, `address` need not be valid.
inline void Prefetch(const void* address) noexcept {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
  _mm_prefetch(static_cast<const char*>(address), _MM_HINT_T0);
#else
  (void)address;
#endif
}

// `left + right` into `sum`; true, with `sum` unspecified, when the exact sum does not fit. The
// portable form is overflow exactly when both operands have one sign and the wrapped sum the other.
constexpr bool PortableAddOverflows(std::int64_t left, std::int64_t right, std::int64_t& sum) noexcept {
  sum = static_cast<std::int64_t>(static_cast<std::uint64_t>(left) + static_cast<std::uint64_t>(right));
  return ((left ^ sum) & (right ^ sum)) < 0;
}

// Whether arithmetic on doubles rounds each result to a double once. Where it is carried out in a wider
// format (the x87 unit of 32-bit x86 without SSE2), a result is rounded twice, to the wider format and
// then to a double, and a quotient of exact doubles may miss the nearest double.
inline constexpr bool kDoubleArithmeticRoundsOnce = FLT_EVAL_METHOD == 0;

inline bool AddOverflows(std::int64_t left, std::int64_t right, std::int64_t& sum) noexcept {
#if defined(__GNUC__) || defined(__clang__)
  return __builtin_add_overflow(left, right, &sum);
#else
  return PortableAddOverflows(left, right, sum);
#endif
}

// Unsigned 128-bit arithmetic in two 64-bit halves, for compilers without a 128-bit integer. It has
// the operations the runtime uses; every result is taken modulo 2^128, as with the built-in type.
class PortableUInt128 {
 public:
  // Implicit, as the built-in type converts from a 64-bit number.
  constexpr PortableUInt128(std::uint64_t low = 0) noexcept : low_(low) {}  // NOLINT(*-explicit-*)
  constexpr PortableUInt128(std::uint64_t high, std::uint64_t low) noexcept : high_(high), low_(low) {}

  constexpr std::uint64_t High() const noexcept { return high_; }
  constexpr std::uint64_t Low() const noexcept { return low_; }
  constexpr explicit operator std::uint64_t() const noexcept { return low_; }

  friend constexpr bool operator==(PortableUInt128, PortableUInt128) noexcept = default;
  friend constexpr std::strong_ordering operator<=>(PortableUInt128 left, PortableUInt128 right) noexcept {
    if (left.high_ != right.high_) return left.high_ <=> right.high_;
    return left.low_ <=> right.low_;
  }

  friend constexpr PortableUInt128 operator+(PortableUInt128 left, PortableUInt128 right) noexcept {
    const std::uint64_t low = left.low_ + right.low_;
    return {left.high_ + right.high_ + (low < left.low_ ? 1u : 0u), low};
  }
  friend constexpr PortableUInt128 operator-(PortableUInt128 left, PortableUInt128 right) noexcept {
    return {left.high_ - right.high_ - (left.low_ < right.low_ ? 1u : 0u), left.low_ - right.low_};
  }
  constexpr PortableUInt128& operator++() noexcept { return *this = *this + 1; }

  friend constexpr PortableUInt128 operator*(PortableUInt128 left, PortableUInt128 right) noexcept {
    const PortableUInt128 low = Multiply(left.low_, right.low_);
    return {low.high_ + left.high_ * right.low_ + left.low_ * right.high_, low.low_};
  }

  friend constexpr PortableUInt128 operator<<(PortableUInt128 value, int shift) noexcept {
    if (shift == 0) return value;
    if (shift >= 64) return {value.low_ << (shift - 64), 0};
    return {(value.high_ << shift) | (value.low_ >> (64 - shift)), value.low_ << shift};
  }
  friend constexpr PortableUInt128 operator>>(PortableUInt128 value, int shift) noexcept {
    if (shift == 0) return value;
    if (shift >= 64) return {0, value.high_ >> (shift - 64)};
    return {value.high_ >> shift, (value.low_ >> shift) | (value.high_ << (64 - shift))};
  }

 private:
  // The full product of two 64-bit numbers, from their 32-bit halves.
  static constexpr PortableUInt128 Multiply(std::uint64_t left, std::uint64_t right) noexcept {
    constexpr std::uint64_t kHalf = 0xFFFFFFFFu;
    const std::uint64_t lowLow = (left & kHalf) * (right & kHalf);
    const std::uint64_t highLow = (left >> 32) * (right & kHalf);
    const std::uint64_t lowHigh = (left & kHalf) * (right >> 32);
    const std::uint64_t highHigh = (left >> 32) * (right >> 32);
    const std::uint64_t middle = (lowLow >> 32) + (highLow & kHalf) + lowHigh;
    return {highHigh + (highLow >> 32) + (middle >> 32), (middle << 32) | (lowLow & kHalf)};
  }

  std::uint64_t high_ = 0;
  std::uint64_t low_ = 0;
};

// `value` / `divisor`, the remainder in `remainder`; `divisor` is not zero. The high half divides in
// 64 bits; what it leaves, below `divisor`, takes the low half's bits one at a time.
constexpr PortableUInt128 DivideWithRemainder(PortableUInt128 value, std::uint64_t divisor,
                                              std::uint64_t& remainder) noexcept {
  if (value.High() == 0) {
    remainder = value.Low() % divisor;
    return value.Low() / divisor;
  }
  PortableUInt128 rest = value.High() % divisor;
  std::uint64_t low = 0;
  for (int bit = 63; bit >= 0; --bit) {
    rest = (rest << 1) + ((value.Low() >> bit) & 1u);
    low <<= 1;
    if (rest >= divisor) {
      rest = rest - divisor;
      low |= 1u;
    }
  }
  remainder = rest.Low();
  return {value.High() / divisor, low};
}

#if defined(__SIZEOF_INT128__) && !defined(ZRW_PORTABLE_UINT128)
using UInt128 = unsigned __int128;

// 64-bit division whenever the value fits: a 128-bit division is a library call.
constexpr UInt128 DivideWithRemainder(UInt128 value, std::uint64_t divisor,
                                      std::uint64_t& remainder) noexcept {
  if (value <= UINT64_MAX) {
    const auto narrow = static_cast<std::uint64_t>(value);
    remainder = narrow % divisor;
    return narrow / divisor;
  }
  remainder = static_cast<std::uint64_t>(value % divisor);
  return value / divisor;
}
#else
using UInt128 = PortableUInt128;
#endif

}  // namespace zrw::port
