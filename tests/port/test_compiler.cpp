// The platform layer: the portable 128-bit arithmetic (the one a compiler without a 128-bit integer
// builds) against exact values and, where the compiler has its own, against it; the overflow check in
// both its forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <type_traits>

#include "port/compiler.h"

namespace {

using zrw::port::AddOverflows;
using zrw::port::DivideWithRemainder;
using zrw::port::PortableAddOverflows;
using zrw::port::PortableUInt128;
using zrw::port::UInt128;

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// Takes the high half first, like the two-argument constructor, and checks each half separately so
// that a failure shows which one is wrong.
void ExpectHalves(PortableUInt128 value, std::uint64_t high, std::uint64_t low) {
  EXPECT_EQ(value.High(), high);
  EXPECT_EQ(value.Low(), low);
}

TEST(PortableUInt128Test, ProductsCarryIntoTheHighHalfAndWrapAt128Bits) {
  // (2^64 - 1) squared is 2^128 - 2^65 + 1, which gives a high half of 2^64 - 2 and a low half of
  // 1.
  ExpectHalves(PortableUInt128(kMax) * kMax, 0xfffffffffffffffeu, 1);
  // Multiplying by 2^32 + 1 adds the value to itself shifted left by 32. The low halves carry one
  // into the high half, and the top 32 bits of the shifted copy drop out, which shows the wrap.
  ExpectHalves(PortableUInt128(0x0123456789abcdefu, 0xfedcba9876543210u) * 0x100000001u, 0x8acf135788888888u,
               0x7530eca876543210u);
  // The largest product the amount formatting makes: a 53-bit mantissa by 10^18.
  ExpectHalves(PortableUInt128((std::uint64_t{1} << 53) - 1) * 1'000'000'000'000'000'000u, 0x1bc16d674ec7fu,
               0xf21f494c589c0000u);
}

TEST(PortableUInt128Test, ShiftsMoveBitsAcrossTheHalves) {
  // Both ends of each half are set, so a bit lost or doubled at the boundary shows up. Shifted
  // left by 1, the low half's top bit joins the high half, giving 3 and 2.
  const PortableUInt128 value(0x8000000000000001u, 0x8000000000000001u);
  struct Case {
    int shift;
    std::uint64_t leftHigh, leftLow, rightHigh, rightLow;
  };
  // The shifts lie around the points where an implementation on two halves changes course. C++
  // leaves a 64-bit shift by 64 undefined, so 0 and 64 are the counts at which a plain formula for
  // the crossing bits breaks.
  const Case cases[] = {
      {0, 0x8000000000000001u, 0x8000000000000001u, 0x8000000000000001u, 0x8000000000000001u},
      {1, 0x0000000000000003u, 0x0000000000000002u, 0x4000000000000000u, 0xc000000000000000u},
      {63, 0xc000000000000000u, 0x8000000000000000u, 0x0000000000000001u, 0x0000000000000003u},
      {64, 0x8000000000000001u, 0, 0, 0x8000000000000001u},
      {65, 0x0000000000000002u, 0, 0, 0x4000000000000000u},
      {127, 0x8000000000000000u, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shift);
    ExpectHalves(value << c.shift, c.leftHigh, c.leftLow);
    ExpectHalves(value >> c.shift, c.rightHigh, c.rightLow);
  }
}

TEST(PortableUInt128Test, SumsAndDifferencesCarryAndBorrowBetweenTheHalves) {
  PortableUInt128 value(kMax);
  ++value;
  ExpectHalves(value, 1, 0);
  ExpectHalves(value - 1, 0, kMax);
  // Arithmetic is unsigned and wraps: zero minus one sets all 128 bits, and adding one to that
  // value returns to zero.
  ExpectHalves(PortableUInt128(0) - 1, kMax, kMax);
  ExpectHalves(PortableUInt128(kMax, kMax) + 1, 0, 0);
  // The high half decides first. Comparing low halves alone would put 2^64 below 2^64 - 1.
  EXPECT_LT(PortableUInt128(kMax), PortableUInt128(1, 0));
  EXPECT_GT(PortableUInt128(1, 0), PortableUInt128(0, kMax));
  EXPECT_EQ(PortableUInt128(7), 7u);
}

TEST(PortableUInt128Test, DivisionGivesQuotientAndRemainder) {
  const PortableUInt128 value(0x0123456789abcdefu, 0xfedcba9876543210u);
  // Starts at a value no division here leaves behind, so a remainder that is never written fails
  // the first check.
  std::uint64_t remainder = 99;
  ExpectHalves(DivideWithRemainder(value, 10, remainder), 0x1d208a5a912e31u, 0x997c790f3f086b68u);
  EXPECT_EQ(remainder, 0u);
  ExpectHalves(DivideWithRemainder(value, 1'000'000'000'000'000'000u, remainder), 0, 0x14fd00eebae574c3u);
  EXPECT_EQ(remainder, 332355369683137040u);
  // 2^128 - 1 is (2^64 - 1) times (2^64 + 1), so the quotient itself needs both halves: 1 and 1,
  // with nothing left over.
  ExpectHalves(DivideWithRemainder(PortableUInt128(kMax, kMax), kMax, remainder), 1, 1);
  EXPECT_EQ(remainder, 0u);
  ExpectHalves(DivideWithRemainder(PortableUInt128(12345), 100, remainder), 0, 123);
  EXPECT_EQ(remainder, 45u);
}

// Where the compiler has a 128-bit integer, both forms must agree on every operation the runtime uses.
TEST(PortableUInt128Test, AgreesWithTheCompilersOwnType) {
  // Outside a template, if constexpr still checks the branch not taken, so the code below has to
  // compile with either type.
  if constexpr (std::is_same_v<UInt128, PortableUInt128>) {
    GTEST_SKIP() << "This compiler has no 128-bit integer of its own.";
  } else {
    // Rebuilds the value in the compiler's type from its halves, so every comparison below is made
    // in that type.
    const auto native = [](PortableUInt128 value) {
      return (UInt128(value.High()) << 64) + UInt128(value.Low());
    };
    // A fixed seed gives the same build the same values on every run, so a failure can be
    // repeated.
    std::uint64_t state = 0x9e3779b97f4a7c15u;
    const auto next = [&state] {
      state = state * 6364136223846793005u + 1442695040888963407u;
      // The low bits of such a generator repeat after short cycles, so higher bits are mixed into
      // them.
      return state ^ (state >> 29);
    };
    for (int round = 0; round < 2000; ++round) {
      // Every third round has an empty high half, which covers values that fit in 64 bits.
      const PortableUInt128 a(round % 3 == 0 ? 0 : next(), next());
      // Shifting by 0 to 63 places spreads the operand over all sizes. By round 63 it is only 0 or
      // 1, hence the check for zero before dividing.
      const std::uint64_t b = next() >> (round % 64);
      // Stays within 0 to 127, because shifting the compiler's type by 128 or more is undefined.
      const int shift = static_cast<int>(next() % 128);
      ASSERT_EQ(native(a * b), native(a) * b);
      ASSERT_EQ(native(a + b), native(a) + b);
      ASSERT_EQ(native(a - b), native(a) - b);
      ASSERT_EQ(native(a << shift), native(a) << shift);
      ASSERT_EQ(native(a >> shift), native(a) >> shift);
      ASSERT_EQ(a < PortableUInt128(b), native(a) < b);
      if (b != 0) {
        std::uint64_t remainder = 0;
        std::uint64_t nativeRemainder = 0;
        ASSERT_EQ(native(DivideWithRemainder(a, b, remainder)),
                  DivideWithRemainder(native(a), b, nativeRemainder));
        ASSERT_EQ(remainder, nativeRemainder);
      }
    }
  }
}

TEST(AddOverflowsTest, BothFormsTellSumsOutsideTheRangeOf64Bits) {
  constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kSmallest = std::numeric_limits<std::int64_t>::min();
  struct Case {
    std::int64_t left, right;
    bool overflows;
  };
  // Only operands of the same sign can leave the range: the smallest plus the largest is just -1,
  // while one step beyond either limit overflows.
  const Case cases[] = {
      {1, 2, false},
      {kLargest, 0, false},
      {kLargest, 1, true},
      {kSmallest, -1, true},
      {kSmallest, kLargest, false},
      {kLargest, kLargest, true},
      {kSmallest, kSmallest, true},
      {-5, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << " + " << c.right);
    std::int64_t sum = 0;
    std::int64_t portableSum = 0;
    EXPECT_EQ(AddOverflows(c.left, c.right, sum), c.overflows);
    EXPECT_EQ(PortableAddOverflows(c.left, c.right, portableSum), c.overflows);
    // The plain sum is computed only when it fits, since signed overflow is undefined in C++.
    if (!c.overflows) {
      EXPECT_EQ(sum, c.left + c.right);
      EXPECT_EQ(portableSum, c.left + c.right);
    }
  }
}

}  // namespace
