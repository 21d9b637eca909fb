/*
 * Checks how a Working value is narrowed to a 16-bit integer, a 32-bit integer or a single. The
 * expected rule is to round to nearest with ties to even and then test the range, with RunError's
 * overflow code for what does not fit. Error cases go through error_of, which turns the exception
 * into a number to compare. The counter steps at the end must follow the same rule.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>

#include "console/numbers/run_error.hpp"
#include "console/numbers/stores.hpp"

using console::store_int16;
using console::store_int32;
using console::store_single;
using console::Working;

namespace {

// The error code a store raises, or 0.
int error_of(const std::function<void()>& store) {
  try {
    store();
  } catch (const console::RunError& error) {
    return error.code;
  }
  return 0;
}

constexpr Working infinity = std::numeric_limits<Working>::infinity();
constexpr Working not_a_number = std::numeric_limits<Working>::quiet_NaN();

TEST(StoreInt32, RoundsToNearestWithTiesToEven) {
  const std::pair<Working, std::int32_t> cases[] = {
      {2.5L, 2}, {3.5L, 4}, {-2.5L, -2}, {-3.5L, -4}, {0.5L, 0}, {-0.5L, 0}, {1.5L, 2},
      {2.5000000001L, 3}, {-7.49L, -7}, {1e9L + 0.5L, 1000000000},
  };
  for (auto [value, stored] : cases) EXPECT_EQ(store_int32(value), stored) << static_cast<double>(value);
}

// 2147483647.5 is a tie whose even neighbour, 2147483648, is out of range, so it fails;
// -2147483648.5 ties to -2147483648 and is stored. Infinities and NaN give the same overflow code.
TEST(StoreInt32, RangeEndsAreDecidedAfterRounding) {
  EXPECT_EQ(store_int32(2147483647.4L), 2147483647);
  EXPECT_EQ(store_int32(2147483646.5L), 2147483646);
  EXPECT_EQ(store_int32(-2147483648.5L), -2147483648);
  EXPECT_EQ(store_int32(-2147483648.4L), -2147483648);
  for (Working value : std::initializer_list<Working>{2147483647.5L, 2147483648.0L, -2147483648.6L, -2147483649.5L,
                                                     3e9L, -1e300L, infinity, -infinity, not_a_number})
    EXPECT_EQ(error_of([=] { store_int32(value); }), console::overflow) << static_cast<double>(value);
}

TEST(StoreInt16, SameRoundingWithinSixteenBits) {
  EXPECT_EQ(store_int16(32767.4L), 32767);
  EXPECT_EQ(store_int16(32766.5L), 32766);
  EXPECT_EQ(store_int16(-32768.5L), -32768);
  EXPECT_EQ(store_int16(-2.5L), -2);
  for (Working value : std::initializer_list<Working>{32767.5L, 32768.0L, -32768.6L, -32769.0L, 1e6L, not_a_number})
    EXPECT_EQ(error_of([=] { store_int16(value); }), console::overflow) << static_cast<double>(value);
}

TEST(StoreSingle, RoundsToNearestEven) {
  EXPECT_EQ(store_single(0.1L), 0.1f);
  EXPECT_EQ(store_single(16777217.0L), 16777216.0f);
  EXPECT_EQ(store_single(16777219.0L), 16777220.0f);
  // 16777217 is halfway between the floats 16777216 and 16777218 and goes to the even one; the
  // next Working value above it is past halfway and goes up.
  EXPECT_EQ(store_single(console::next_toward(16777217.0L, infinity)), 16777218.0f);
  EXPECT_EQ(store_single(-12.3L), -12.3f);
}

// Halfway between FLT_MAX and 2^128 is where single precision overflows.
TEST(StoreSingle, TooLargeIsError6NearTheTop) {
  // 2^128 - 2^103 is half a float step above FLT_MAX, which is 2^128 - 2^104. The tie would round
  // to 2^128, so the edge itself overflows, while the next value nearer zero still gives FLT_MAX.
  const Working overflow_edge = console::scale_by_two(Working{1}, 128) - console::scale_by_two(Working{1}, 103);
  EXPECT_EQ(store_single(static_cast<Working>(FLT_MAX)), FLT_MAX);
  EXPECT_EQ(store_single(console::next_toward(overflow_edge, Working{0})), FLT_MAX);
  EXPECT_EQ(store_single(-console::next_toward(overflow_edge, Working{0})), -FLT_MAX);
  for (Working value : std::initializer_list<Working>{overflow_edge, -overflow_edge, 1e39L,
                                                     std::numeric_limits<Working>::max(), infinity, not_a_number})
    EXPECT_EQ(error_of([=] { store_single(value); }), console::overflow) << static_cast<double>(value);
}

TEST(StoreSingle, TooSmallBecomesZeroOrSubnormalWithoutError) {
  const Working smallest = console::scale_by_two(Working{1}, -149);
  EXPECT_EQ(store_single(smallest), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(store_single(smallest / 2), 0.0f);
  EXPECT_EQ(store_single(console::next_toward(smallest / 2, Working{1})), std::numeric_limits<float>::denorm_min());
  // One and a half steps is a tie between 1 and 2 steps, and 2 is the even one.
  EXPECT_EQ(store_single(3 * smallest / 2), 2 * std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(store_single(1e-50L), 0.0f);
  EXPECT_TRUE(std::signbit(store_single(-1e-50L)));
  EXPECT_EQ(store_single(std::numeric_limits<Working>::denorm_min()), 0.0f);
  // A quarter step below FLT_MIN is closer to it than to the largest subnormal, so it rounds up
  // into the normal range.
  EXPECT_EQ(store_single(console::scale_by_two(Working{1}, -126) - smallest / 4), FLT_MIN);
}

// A counter's step is a store: it rounds like one, and a step out of range stops at
// the caller's line with the counter as it was.
TEST(CounterStep, RoundsLikeAStoreAndStopsAtTheCaller) {
  std::int32_t odd = 3;
  console::increment_int32(odd, 2);
  EXPECT_EQ(odd, 5);
  // 2^24 + 1 has no float and the tie goes back to 2^24, so the counter does not move and no error
  // is raised.
  float counter = 16777216.0f;
  console::increment_single(counter);
  EXPECT_EQ(counter, 16777216.0f);
  std::int32_t top = 2147483647;
  // Must give the line of the increment_int32 call below; a line added between them changes the
  // offset of 2.
  int line = __LINE__ + 2;
  try {
    console::increment_int32(top);
    ADD_FAILURE() << "no error past the 32-bit top";
  } catch (const console::RunError& error) {
    EXPECT_EQ(error.code, console::overflow);
    EXPECT_EQ(error.place, line);
  }
  EXPECT_EQ(top, 2147483647);
}

}  // namespace
