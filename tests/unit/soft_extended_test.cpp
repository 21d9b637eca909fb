/*
 * Checks software arithmetic in the x87 80-bit format in two ways. Chosen cases compare exact bits
 * and conversions where rounding is delicate. Then digest() draws operands from operand(),
 * computes with them through an Ops type, and folds the result bits into one hash, which must
 * equal x87_digest. Where long double is the x87 format, HardwareOps runs the same template on the
 * processor, so the constant itself is tested too.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "console/numbers/soft_extended.hpp"

using console::ExtendedBits;
using console::SoftExtended;

namespace {

SoftExtended power_of_two(int n) { return console::scale_by_two(SoftExtended(1), n); }

// Results read off the x87 unit; these run wherever the software type does.
TEST(SoftExtended, RoundsAsTheX87UnitDoes) {
  // Each expected value is the 64-bit significand, then the sign bit with the 15-bit exponent
  // field, whose bias is 16383 (0x3fff). Just above 1 the step is 2^-63, so adding 2^-64 is
  // exactly half a step.
  const struct {
    const char* what;
    SoftExtended result;
    ExtendedBits bits;
  } cases[] = {
      {"1 + 2^-64, a tie, stays at the even 1", 1 + power_of_two(-64), {0x8000000000000000, 0x3fff}},
      {"(1 + 2^-63) + 2^-64 goes up to the even neighbour", (1 + power_of_two(-63)) + power_of_two(-64),
       {0x8000000000000002, 0x3fff}},
      {"1 - 2^-65, a tie below 1, goes up to 1", 1 - power_of_two(-65), {0x8000000000000000, 0x3fff}},
      {"1/3", SoftExtended(1) / 3, {0xaaaaaaaaaaaaaaab, 0x3ffd}},
      {"sqrt 2", console::sqrt_value(2), {0xb504f333f9de6484, 0x3fff}},
      {"the smallest normal halved is subnormal", power_of_two(-16382) / 2, {0x4000000000000000, 0x0000}},
      {"the largest value doubled is infinite", std::numeric_limits<SoftExtended>::max() * 2,
       {0x8000000000000000, 0x7fff}},
      {"0 / 0 is the indefinite", SoftExtended(0) / SoftExtended(0), {0xc000000000000000, 0xffff}},
      {"-0 + -0 keeps the sign", -SoftExtended(0) + -SoftExtended(0), {0, 0x8000}},
      {"x - x is +0", SoftExtended(3) - 3, {0, 0x0000}},
  };
  // Bits, not values, are compared: -0 equals +0 as a value, and a NaN such as 0 / 0 equals
  // nothing, itself included.
  for (const auto& c : cases) EXPECT_EQ(c.result.bits(), c.bits) << c.what << ": " << c.result;
}

TEST(SoftExtended, ConversionsRoundToNearestEvenAndTruncateAsCasts) {
  EXPECT_EQ(static_cast<float>(SoftExtended(16777217)), 16777216.0f);
  EXPECT_EQ(static_cast<float>(SoftExtended(16777219)), 16777220.0f);
  EXPECT_EQ(static_cast<float>(power_of_two(-150)), 0.0f);  // a tie with zero
  // Three quarters of the smallest float subnormal, 2^-149, is past halfway and rounds up to it.
  EXPECT_EQ(static_cast<float>(3 * power_of_two(-151)), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(static_cast<double>(SoftExtended(9007199254740993)), 9007199254740992.0);
  EXPECT_EQ(static_cast<std::int32_t>(SoftExtended(-2.75)), -2);
  EXPECT_EQ(static_cast<std::int64_t>(-power_of_two(63)), INT64_MIN);
  EXPECT_EQ(static_cast<std::uint64_t>(power_of_two(64) - 1), UINT64_MAX);  // 64 bits: exact
  EXPECT_EQ(static_cast<std::uint64_t>(power_of_two(64) - 2048), UINT64_MAX - 2047);
  EXPECT_EQ(SoftExtended(INT64_MIN).bits(), (ExtendedBits{0x8000000000000000, 0xc03e}));
  EXPECT_EQ(console::nearest_integer(SoftExtended(2.5)), 2);
  EXPECT_EQ(console::nearest_integer(SoftExtended(-3.5)), -4);
  EXPECT_TRUE(console::sign_bit(console::nearest_integer(SoftExtended(-0.5))));
  EXPECT_EQ(console::floor_integer(SoftExtended(-0.25)), -1);
}

// ---- many results at once ----------------------------------------------------------

// An operand from a fixed stream: any field, or one near the places where rounding,
// the subnormal range and overflow happen.
ExtendedBits operand(std::mt19937_64& rng) {
  static const int fields[] = {0, 1, 2, 16383, 16383 + 31, 16383 + 63, 16383 + 64, 16383 - 64, 0x7ffd, 0x7ffe};
  std::uint64_t r = rng();
  int field = r % 3 == 0 ? static_cast<int>(rng() % 0x7fff) : fields[rng() % std::size(fields)] + static_cast<int>(rng() % 5) - 2;
  // Table entries move by up to 2 either way, so 0 could become -2 and 0x7ffe could become 0x8000.
  // The clamp also keeps out 0x7fff, the field of infinities and NaNs, so operands are finite.
  field = std::max(0, std::min(0x7ffe, field));
  std::uint64_t significand = rng() >> (rng() % 4 == 0 ? 0 : 1);
  significand &= ~((std::uint64_t{1} << (rng() % 64)) - 1);  // often a short significand: ties
  // Field 0 needs the top bit clear, for a subnormal or zero; any other field needs it set, as the
  // format stores the leading 1 explicitly.
  significand = field == 0 ? significand >> 1 : significand | (std::uint64_t{1} << 63);
  auto sign = static_cast<std::uint16_t>((r >> 40) & 0x8000);
  return {significand, static_cast<std::uint16_t>(sign | field)};
}

// FNV-1a over the results of every operation on a fixed stream of operands, through
// Ops: the value type T and its functions.
template <typename Ops>
std::uint64_t digest() {
  using T = typename Ops::T;
  // The seed, the number of rounds and the order of draws and mixes all shape the hash; changing
  // any of them calls for a new x87_digest.
  std::mt19937_64 rng(20260101);
  std::uint64_t hash = 14695981039346656037u;
  auto mix = [&hash](std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      hash ^= (v >> (8 * i)) & 0xff;
      hash *= 1099511628211u;
    }
  };
  auto mix_value = [&](T v) {
    ExtendedBits b = Ops::bits(v);
    mix(b.significand);
    mix(b.sign_exponent);
  };
  for (int i = 0; i < 40000; ++i) {
    T a = Ops::from(operand(rng)), b = Ops::from(operand(rng));
    mix_value(a + b);
    mix_value(a - b);
    mix_value(a * b);
    mix_value(a / b);
    // Packs the comparison into one number: 1 for less, 2 for equal, 0 for greater. Operands are
    // never NaN, so there is no unordered case.
    mix((a < b) | (a == b) << 1);
    mix_value(Ops::sqrt(a));
    mix_value(Ops::floor(a));
    mix_value(Ops::nearest(a));
    mix_value(Ops::scale(a, static_cast<int>(rng() % 200) - 100));
    float f = static_cast<float>(a);
    std::uint32_t fb;
    std::memcpy(&fb, &f, sizeof fb);
    mix(fb);
    mix_value(T(f));
    // The cast drops the fraction, so -2147483648.9 still fits while 2147483648 does not. Values
    // outside are skipped because converting them from long double is undefined.
    if (a > -2147483649.0 && a < 2147483648.0) mix(static_cast<std::uint64_t>(static_cast<std::int32_t>(a)));
  }
  return hash;
}

// What the x87 unit gives for that stream (checked against it below, on x86).
constexpr std::uint64_t x87_digest = 9465503208913951497u;

struct SoftOps {
  using T = SoftExtended;
  static ExtendedBits bits(T x) { return x.bits(); }
  static T from(ExtendedBits b) { return T::from_bits(b); }
  static T sqrt(T x) { return console::sqrt_value(x); }
  static T floor(T x) { return console::floor_integer(x); }
  static T nearest(T x) { return console::nearest_integer(x); }
  static T scale(T x, int n) { return console::scale_by_two(x, n); }
};

TEST(SoftExtended, ManyResultsMatchTheX87Unit) { EXPECT_EQ(digest<SoftOps>(), x87_digest); }

#if LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__))
// Runs digest() on long double; SoftExtended only carries the bits in and out. nearbyint follows
// the current rounding mode, by default to nearest even.
struct HardwareOps {
  using T = long double;
  static ExtendedBits bits(T x) { return SoftExtended(x).bits(); }
  static T from(ExtendedBits b) { return static_cast<T>(SoftExtended::from_bits(b)); }
  static T sqrt(T x) { return std::sqrt(x); }
  static T floor(T x) { return std::floor(x); }
  static T nearest(T x) { return std::nearbyint(x); }
  static T scale(T x, int n) { return std::ldexp(x, n); }
};

TEST(SoftExtended, TheDigestIsTheX87Units) { EXPECT_EQ(digest<HardwareOps>(), x87_digest); }
#endif

}  // namespace
