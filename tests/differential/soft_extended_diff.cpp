// The software extended type against the x87 unit, bit for bit, on a table of
// directed cases and on random operands weighted toward the hard cases.
//
//   soft_extended_diff [COUNT [SEED]]   COUNT random operands (or pairs) per operation
//
// Prints one line per operation and fails on any mismatch. Needs an x86 build, where
// long double is the hardware format.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "console/numbers/soft_extended.hpp"

namespace {

using console::ExtendedBits;
using console::SoftExtended;

static_assert(LDBL_MANT_DIG == 64, "the reference is the x87 unit's long double");

// hard and soft start from the same encoding, so both sides of a comparison get the same operand.
long double hard(ExtendedBits bits) { return static_cast<long double>(SoftExtended::from_bits(bits)); }
ExtendedBits bits(long double x) { return SoftExtended(x).bits(); }
SoftExtended soft(ExtendedBits bits) { return SoftExtended::from_bits(bits); }

// Shows the encoding rather than a decimal value, so that signed zeros and NaN payloads can be
// told apart in a report.
std::string hex(ExtendedBits b) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X:%016llX", static_cast<unsigned>(b.sign_exponent),
                static_cast<unsigned long long>(b.significand));
  return text;
}

// ---- operand generation --------------------------------------------------------

constexpr int bias = 16383;
// The integer bit, which the x87 format stores explicitly: set in normal numbers, infinities and
// NaNs, clear in zeros and subnormals.
constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;

// Source of the random operands. Every draw comes from one generator, so adding, removing or
// reordering a draw changes all the operands after it for a given seed.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : rng_(seed) {}

  std::uint64_t bits64() { return rng_(); }
  // Gives 0 to n - 1; n must be positive.
  int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }

  // A normalized significand: random, or with a short or patterned tail, so that
  // sums, products and roots often land exactly on or next to a rounding tie.
  std::uint64_t significand() {
    // Every case leaves bit 63 set, which make() relies on for normal numbers. The shift counts
    // stop at 63, since shifting by 64 is undefined.
    switch (below(8)) {
      case 0: return top_bit | (bits64() >> 1);
      case 1: return top_bit;
      case 2: return ~std::uint64_t{0} - static_cast<std::uint64_t>(below(4));
      case 3: return top_bit + static_cast<std::uint64_t>(below(4));
      case 4:  // a random head, then zeros and one set bit
        // With 4 drawn first, bits 0 to 3 are cleared; with 2 drawn next, bit 2 is set and the
        // tail reads 0100.
        return ((top_bit | (bits64() >> 1)) & ~((std::uint64_t{1} << below(64)) - 1)) | std::uint64_t{1} << below(64);
      case 5: return (top_bit | (bits64() >> 1)) & ~((std::uint64_t{1} << below(64)) - 1);
      case 6: return top_bit | (bits64() >> 1) | 1;
      // A large shift leaves a value just above a power of two: shifting by 60 keeps at most four
      // low bits.
      default: return top_bit | (bits64() >> below(64));
    }
  }

  // An exponent (of the top bit) from around the places where things happen.
  int exponent() {
    // Among these are the limits of float (-126, -149), double (-1022, -1074) and the extended
    // type (-16382, -16445), and the integer widths. The pair 8191 and -8191 puts squares near the
    // ends of the range, as 2^8191 squared is 2^16382.
    static const int centers[] = {0, 1, -1, 15, 16, 31, 32, 52, 53, 62, 63, 64, 127, 128, -126, -149, -150,
                                  1023, 1024, -1022, -1074, -1075, -16382, -16383, -16400, -16444, -16445,
                                  16383, 16382, 8191, -8191};
    switch (below(4)) {
      // Covers -16446 to 16383, from one below the smallest subnormal's exponent to the largest
      // finite one.
      case 0: return below(2 * bias + 64) - bias - 63;
      case 1: return below(130) - 65;
      // Half of all draws come here and land within 2 of a center. Results outside the format,
      // such as 16385, are left to make() to cap.
      default: return centers[below(static_cast<int>(std::size(centers)))] + below(5) - 2;
    }
  }

  // Zeros, infinities, NaNs and the extreme finite values, written as significand and then sign
  // with exponent.
  ExtendedBits special() {
    switch (below(9)) {
      case 0: return {0, 0};
      case 1: return {0, 0x8000};
      case 2: return {top_bit, 0x7fff};
      case 3: return {top_bit, 0xffff};
      // Bit 62 set makes a quiet NaN; the payload is random.
      case 4: return {top_bit | (std::uint64_t{1} << 62) | (bits64() >> 2), static_cast<std::uint16_t>(chance(50) ? 0x7fff : 0xffff)};
      // Bit 62 clear makes a signaling NaN. The low bit is forced on because an all-zero payload
      // would be an infinity.
      case 5: return {top_bit | (bits64() >> 2) | 1, static_cast<std::uint16_t>(chance(50) ? 0x7fff : 0xffff)};
      case 6: return {1, 0};
      case 7: return {~std::uint64_t{0}, 0x7ffe};
      default: return {~std::uint64_t{0} >> 1, 0};  // largest subnormal
    }
  }

  // About 4% special values, 19% uniform encodings and 77% built from the weighted exponents and
  // significands.
  ExtendedBits operand() {
    if (chance(4)) return special();
    if (chance(20)) return uniform();
    return make(chance(50), exponent(), significand());
  }

  // Every canonical encoding equally likely by field.
  ExtendedBits uniform() {
    auto field = static_cast<std::uint16_t>(below(0x8000));
    std::uint64_t significand = bits64();
    // The integer bit has to follow the field for the encoding to be canonical: clear for zeros
    // and subnormals, set for the rest.
    if (field == 0) significand &= ~top_bit;
    else significand |= top_bit;
    // An infinity pattern is turned into a NaN here; infinities come from special().
    if (field == 0x7fff && significand == top_bit) significand |= 1;
    return {significand, static_cast<std::uint16_t>(field | (chance(50) ? 0x8000 : 0))};
  }

  // The value significand * 2^(exponent - 63), cut to a subnormal or capped at the
  // largest finite value when outside the range.
  static ExtendedBits make(bool negative, int exponent, std::uint64_t significand) {
    // The significand must have bit 63 set, or the normal branch below would build an unnormal.
    std::uint16_t sign = negative ? 0x8000 : 0;
    if (exponent > bias) return {~std::uint64_t{0}, static_cast<std::uint16_t>(sign | 0x7ffe)};
    if (exponent >= 1 - bias) return {significand, static_cast<std::uint16_t>(sign | (exponent + bias))};
    // Exponent -16445 gives a shift of 63, which leaves 1, the smallest subnormal. At -16446 the
    // shift would be 64, which is undefined, so the cut is set to 0 directly.
    int shift = 1 - bias - exponent;
    std::uint64_t cut = shift >= 64 ? 0 : significand >> shift;
    // A value cut to nothing becomes the smallest subnormal, so make() never returns zero.
    return {cut == 0 ? 1 : cut, sign};
  }

  // Zeros and subnormals give -16382, the scale of their field and not the place of their highest
  // set bit. Infinities and NaNs give 16384.
  static int exponent_of(ExtendedBits b) {
    int field = b.sign_exponent & 0x7fff;
    return field == 0 ? 1 - bias : field - bias;
  }

  // A second operand tied to the first: close to it (cancellation), a carry's width
  // away, or placed so the result falls at the edges of the range.
  ExtendedBits partner(ExtendedBits a, char operation) {
    int ea = exponent_of(a);
    bool negative = chance(50);
    switch (below(6)) {
      case 0: return operand();
      case 1: {
        // Moves the significand by -4 to 4 units. The sum may wrap or lose bit 63, so the next
        // line sets that bit again: all ones plus 4 wraps to 3 and becomes top_bit + 3.
        std::uint64_t s = (a.significand | top_bit) + static_cast<std::uint64_t>(below(9)) - 4;
        return make(negative, ea + below(3) - 1, s | top_bit);
      }
      // An operand 60 to 67 binary places lower reaches the last bits of a sum and the bits that
      // decide its rounding. At 64 places its top bit is worth half a unit in the last place of a.
      case 2: return make(negative, ea - 60 - below(8), significand());
      case 3: return make(negative, ea + below(5) - 2, significand());
      default: {
        static const int targets[] = {-16382, -16383, -16400, -16444, -16445, -16446, 16383, 16384, 0, 63, 64};
        int target = targets[below(static_cast<int>(std::size(targets)))] + below(5) - 2;
        // Exponents add in a product and subtract in a quotient. With ea = -8000 and a target of
        // -16445, '*' needs -8445 and '/' needs 8445. For the other operations the target is
        // simply the partner's own exponent.
        int eb = operation == '*' ? target - ea : operation == '/' ? ea - target : target;
        return make(negative, eb, significand());
      }
    }
  }

 private:
  std::mt19937_64 rng_;
};

// ---- operations ------------------------------------------------------------------

struct Tally {
  std::string name;
  long long cases = 0;
  long long mismatches = 0;
};

// Kept in order of first use, which is also the order of the final table.
std::vector<Tally> tallies;

// Finds the counters for a name, or adds them at zero. The reference is good only until the next
// new name, because growing the vector may move its elements.
Tally& tally(const std::string& name) {
  for (Tally& t : tallies)
    if (t.name == name) return t;
  tallies.push_back({name});
  return tallies.back();
}

// Counts every comparison, but prints only the first five mismatches of each name so that one
// broken operation does not flood the output.
void record(const std::string& name, bool same, const std::string& detail) {
  Tally& t = tally(name);
  ++t.cases;
  if (same) return;
  if (t.mismatches < 5) std::printf("MISMATCH %s: %s\n", name.c_str(), detail.c_str());
  ++t.mismatches;
}

void check_result(const char* name, ExtendedBits a, ExtendedBits b, ExtendedBits want, ExtendedBits got) {
  // Equality is on the encodings. Matches return before any text is built, which matters over
  // millions of cases.
  if (want == got) return record(name, true, "");
  record(name, false, hex(a) + " , " + hex(b) + " -> hardware " + hex(want) + ", software " + hex(got));
}

void binary(ExtendedBits a, ExtendedBits b, char operation) {
  long double x = hard(a), y = hard(b);
  SoftExtended u = soft(a), v = soft(b);
  switch (operation) {
    case '+': return check_result("add", a, b, bits(x + y), (u + v).bits());
    case '-': return check_result("subtract", a, b, bits(x - y), (u - v).bits());
    case '*': return check_result("multiply", a, b, bits(x * y), (u * v).bits());
    case '/': return check_result("divide", a, b, bits(x / y), (u / v).bits());
    default: {
      // Packs six comparisons into one number so that a mismatch shows which of them differ. For 1
      // and 2 the result is 1 + 2 + 8 = 11; with a NaN only != holds, giving 8.
      int want = (x < y) | (x <= y) << 1 | (x == y) << 2 | (x != y) << 3 | (x > y) << 4 | (x >= y) << 5;
      int got = (u < v) | (u <= v) << 1 | (u == v) << 2 | (u != v) << 3 | (u > v) << 4 | (u >= v) << 5;
      record("compare", want == got, hex(a) + " , " + hex(b) + " -> hardware " + std::to_string(want) + ", software " + std::to_string(got));
    }
  }
}

// Bits are compared because a NaN is unequal to itself and -0 equals +0 as values. The unused
// upper bytes stay zero for a float.
template <typename Narrow>
std::uint64_t narrow_bits(Narrow value) {
  std::uint64_t out = 0;
  std::memcpy(&out, &value, sizeof value);
  return out;
}

// Runs the one-operand operations on a. The generator is needed only to draw the power for
// scaling.
void unary(ExtendedBits a, Operands& operands) {
  long double x = hard(a);
  SoftExtended u = soft(a);
  ExtendedBits none{};
  check_result("floor", a, none, bits(std::floor(x)), console::floor_integer(u).bits());
  // nearbyint follows the current rounding mode, which by default is to nearest with ties to even;
  // nothing here changes it.
  check_result("nearest even", a, none, bits(std::nearbyint(x)), console::nearest_integer(u).bits());
  check_result("sqrt", a, none, bits(std::sqrt(x)), console::sqrt_value(u).bits());
  check_result("negate, abs", a, none, bits(-x), (-u).bits());
  check_result("negate, abs", a, none, bits(std::fabs(x)), console::abs_value(u).bits());
  {
    // Half of the shifts are small, -70 to 69. The others run from -35000 to 34999, more than the
    // whole exponent range, so any nonzero finite value can be pushed out at either end.
    int shift = operands.chance(50) ? operands.below(140) - 70 : operands.below(70000) - 35000;
    // The shift travels in the second operand's significand only to appear in a mismatch report; a
    // negative one prints in two's complement, -1 as sixteen F digits.
    check_result(("scale by 2^n"), a, {static_cast<std::uint64_t>(shift), 0}, bits(std::ldexp(x, shift)),
                 console::scale_by_two(u, shift).bits());
  }
  {
    int want_exponent = 0, got_exponent = 0;
    ExtendedBits want = bits(std::frexp(x, &want_exponent));
    ExtendedBits got = console::split_fraction(u, &got_exponent).bits();
    bool finite = std::isfinite(x);
    // The exponent counts only for finite values, since frexp leaves it unspecified for infinities
    // and NaNs.
    record("split (frexp)", want == got && (!finite || want_exponent == got_exponent),
           hex(a) + " -> hardware " + hex(want) + " " + std::to_string(want_exponent) + ", software " + hex(got) + " " +
               std::to_string(got_exponent));
  }
  {
    // One bit per property: finite 1, NaN 2, infinite 4, sign 8. Negative infinity gives 12, and
    // the sign of a NaN is compared too.
    int want = std::isfinite(x) | std::isnan(x) << 1 | std::isinf(x) << 2 | std::signbit(x) << 3;
    int got = console::is_finite(u) | console::is_nan(u) << 1 | console::is_infinite(u) << 2 | console::sign_bit(u) << 3;
    record("classify", want == got, hex(a));
  }
  std::uint64_t want_float = narrow_bits(static_cast<float>(x)), got_float = narrow_bits(static_cast<float>(u));
  record("to float", want_float == got_float, hex(a) + " -> " + std::to_string(want_float) + " vs " + std::to_string(got_float));
  std::uint64_t want_double = narrow_bits(static_cast<double>(x)), got_double = narrow_bits(static_cast<double>(u));
  record("to double", want_double == got_double, hex(a) + " -> " + std::to_string(want_double) + " vs " + std::to_string(got_double));
}

// C++ leaves out-of-range conversions to integers undefined: only values in range count.
void to_integers(ExtendedBits a, int which) {
  // The selector 63 means int64 and 64 means uint64. Truncation toward zero makes the bounds
  // exclusive and one past the ends: -32768.5 still converts to -32768. Values outside, and NaNs,
  // record nothing.
  long double x = hard(a);
  SoftExtended u = soft(a);
  if (which == 16 && x > -32769.0L && x < 32768.0L)
    record("to int16", static_cast<std::int16_t>(x) == static_cast<std::int16_t>(u), hex(a));
  if (which == 32 && x > -2147483649.0L && x < 2147483648.0L)
    record("to int32", static_cast<std::int32_t>(x) == static_cast<std::int32_t>(u), hex(a));
  if (which == 63 && x > -9223372036854775809.0L && x < 9223372036854775808.0L)
    record("to int64", static_cast<std::int64_t>(x) == static_cast<std::int64_t>(u), hex(a));
  if (which == 64 && x > -1.0L && x < 18446744073709551616.0L)
    record("to uint64", static_cast<std::uint64_t>(x) == static_cast<std::uint64_t>(u), hex(a));
}

// Each conversion draws operands up to its range's ends until one lies inside.
void conversions_out(Operands& operands) {
  for (int which : {16, 32, 63, 64}) {
    for (;;) {
      // Exponents run from -3 to the selector itself, so fractions below 1 and values just too
      // large are both drawn. Sign, exponent and significand are all drawn again after a
      // rejection.
      ExtendedBits a = Operands::make(operands.chance(50), operands.below(which + 4) - 3, operands.significand());
      long double x = hard(a);
      // These ranges must match those in to_integers(); a value accepted here but refused there
      // would leave the round without a recorded case.
      bool inside = which == 16   ? x > -32769.0L && x < 32768.0L
                    : which == 32 ? x > -2147483649.0L && x < 2147483648.0L
                    : which == 63 ? x > -9223372036854775809.0L && x < 9223372036854775808.0L
                                  : x > -1.0L && x < 18446744073709551616.0L;
      if (!inside) continue;
      to_integers(a, which);
      break;
    }
  }
}

// Integers, floats and doubles into the working value; weighted to the ends of each range.
void conversions_in(Operands& operands) {
  std::uint64_t raw = operands.bits64();
  if (operands.chance(50)) {
    int k = operands.below(64);
    // Gives 2^k or 2^(64-k) - 1, moved by -2 to 2. With k = 15 the first form spans 32766 to
    // 32770, on both sides of the int16 limit. Unsigned arithmetic wraps, so 1 - 2 is all ones and
    // not an error.
    raw = (operands.chance(50) ? (std::uint64_t{1} << k) : ~std::uint64_t{0} >> k) + static_cast<std::uint64_t>(operands.below(5)) - 2;
  }
  // The narrower integers are the low bits of the same raw value, so 32768 becomes -32768 as an
  // int16. Reports show the full raw value.
  auto i16 = static_cast<std::int16_t>(raw);
  auto i32 = static_cast<std::int32_t>(raw);
  auto i64 = static_cast<std::int64_t>(raw);
  ExtendedBits none{};
  check_result("from int16", {raw, 0}, none, bits(static_cast<long double>(i16)), SoftExtended(i16).bits());
  check_result("from int32", {raw, 0}, none, bits(static_cast<long double>(i32)), SoftExtended(i32).bits());
  check_result("from int64", {raw, 0}, none, bits(static_cast<long double>(i64)), SoftExtended(i64).bits());
  check_result("from uint64", {raw, 0}, none, bits(static_cast<long double>(raw)), SoftExtended(raw).bits());
  auto f = std::bit_cast<float>(static_cast<std::uint32_t>(raw));
  auto d = std::bit_cast<double>(raw);
  if (operands.chance(50)) {
    // Values near the narrow formats' ends: their subnormals and largest values.
    static const int float_fields[] = {0, 1, 2, 253, 254, 255};
    static const int double_fields[] = {0, 1, 2, 2045, 2046, 2047};
    // Keeps the sign and the 23 fraction bits, and the next line puts in a chosen exponent field.
    // Field 0 gives zeros and subnormals, 254 the largest finite values, 255 infinities and NaNs.
    // The double below is built the same way around its 52 fraction bits.
    std::uint32_t fb = static_cast<std::uint32_t>(raw) & 0x807fffff;
    f = std::bit_cast<float>(fb | static_cast<std::uint32_t>(float_fields[operands.below(6)]) << 23);
    std::uint64_t db = raw & 0x800fffffffffffff;
    d = std::bit_cast<double>(db | static_cast<std::uint64_t>(double_fields[operands.below(6)]) << 52);
  }
  check_result("from float", {raw, 0}, none, bits(static_cast<long double>(f)), SoftExtended(f).bits());
  check_result("from double", {raw, 0}, none, bits(static_cast<long double>(d)), SoftExtended(d).bits());
}

// ---- directed cases ---------------------------------------------------------------------

std::vector<ExtendedBits> directed_values() {
  // Many entries sit on or beside a rounding decision. 2^128 - 2^103 lies midway between FLT_MAX
  // and 2^128, 2^-150 is half the smallest float subnormal, and 3 * 2^-151 is three quarters of
  // it. 16777217 is 2^24 + 1, a tie when narrowed to float.
  std::vector<long double> values = {
      0.0L, 1.0L, 0.5L, 1.5L, 2.5L, 3.5L, 0.49999999999999999997L, 2.0L, 3.0L, 10.0L, 0.1L, 1e16L,
      32767.5L, 32768.0L, 2147483647.5L, 2147483648.0L, 2147483646.5L, 9223372036854775807.0L,
      9223372036854775808.0L, 18446744073709551615.0L, 18446744073709551616.0L, 16777217.0L,
      static_cast<long double>(FLT_MAX), std::ldexp(1.0L, 128) - std::ldexp(1.0L, 103),
      std::ldexp(1.0L, 128) - std::ldexp(1.0L, 104), std::ldexp(1.0L, -149), std::ldexp(1.0L, -150),
      std::ldexp(3.0L, -151), std::ldexp(1.0L, -126), static_cast<long double>(DBL_MAX),
      std::ldexp(1.0L, 1024) - std::ldexp(1.0L, 970), std::ldexp(1.0L, -1074), std::ldexp(1.0L, -1075),
      LDBL_MIN, LDBL_MAX, LDBL_TRUE_MIN, 2 * LDBL_TRUE_MIN, LDBL_MIN - LDBL_TRUE_MIN, LDBL_EPSILON,
      1 + LDBL_EPSILON, 1 - LDBL_EPSILON / 2, std::sqrt(2.0L), std::numeric_limits<long double>::infinity(),
      std::numeric_limits<long double>::quiet_NaN(), std::numeric_limits<long double>::signaling_NaN(),
      std::ldexp(1.0L, 16383), std::ldexp(1.0L, -16382), std::ldexp(1.0L, 8191), std::ldexp(1.0L, -8191),
  };
  std::vector<ExtendedBits> out;
  for (long double v : values) {
    out.push_back(bits(v));
    // Negating every entry also brings in -0 and NaNs of the other sign.
    out.push_back(bits(-v));
  }
  out.push_back({top_bit | (std::uint64_t{1} << 62), 0xffff});  // the indefinite
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number reads as 0, which leaves only the directed cases.
  long long count = argc > 1 ? std::atoll(argv[1]) : 1000000;
  std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  Operands operands(seed);

  std::vector<ExtendedBits> directed = directed_values();
  for (ExtendedBits a : directed) {
    // The scaling check draws its shifts from the shared generator, so a longer directed table
    // also changes the random operands that follow.
    unary(a, operands);
    for (int which : {16, 32, 63, 64}) to_integers(a, which);
    // Takes every ordered pair, each value with itself included; '<' selects the branch of
    // binary() that does all six comparisons.
    for (ExtendedBits b : directed)
      for (char operation : {'+', '-', '*', '/', '<'}) binary(a, b, operation);
  }
  // Summed before the random loop, because that loop adds to the same counters.
  long long directed_cases = 0;
  for (const Tally& t : tallies) directed_cases += t.cases;

  for (long long i = 0; i < count; ++i) {
    for (char operation : {'+', '-', '*', '/', '<'}) {
      // Each operation gets a fresh pair, since partner() places the second operand according to
      // the operation.
      ExtendedBits a = operands.operand();
      binary(a, operands.partner(a, operation), operation);
    }
    // A tenth of the roots are taken of r * r or of r times its neighbour, next to a tie.
    ExtendedBits x = operands.operand();
    if (operands.chance(10)) {
      SoftExtended r = soft(Operands::make(false, operands.below(200) - 100, operands.significand()));
      // r is positive, so moving toward 2 * r gives the next value above it. The root of r times
      // that neighbour falls about halfway between the two. Exponents of -100 to 99 keep the
      // product far from overflow and underflow.
      x = (r * (operands.chance(50) ? r : console::next_toward(r, 2 * r))).bits();
    }
    unary(x, operands);
    conversions_in(operands);
    conversions_out(operands);
  }

  long long mismatches = 0;
  std::printf("%-16s %12s %10s\n", "operation", "cases", "mismatches");
  for (const Tally& t : tallies) {
    std::printf("%-16s %12lld %10lld\n", t.name.c_str(), t.cases, t.mismatches);
    mismatches += t.mismatches;
  }
  std::printf("%lld directed cases, %lld random operands or pairs per operation (seed %llu): %lld mismatches\n",
              directed_cases, count, static_cast<unsigned long long>(seed), mismatches);
  return mismatches == 0 ? 0 : 1;
}
