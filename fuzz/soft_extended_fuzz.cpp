// The software extended type against the x87 unit on arbitrary bit patterns: two
// 80-bit operands and a power of two, through every operation, bit for bit.
// Encodings no operation produces (unnormals, pseudo-infinities, pseudo-subnormals)
// go only through the unit's own instructions; the C library's functions get
// canonical values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/numbers/soft_extended.hpp"
#include "fuzz/fuzz_check.hpp"

namespace {

using console::ExtendedBits;
using console::SoftExtended;

// Bytes past the end of the input stay zero, so a short input still gives two full operands: with
// 12 bytes, the operand at 10 gets two low significand bytes and zeros above them. The layout is
// the x87 memory order, eight significand bytes and then sign and exponent.
ExtendedBits take(const std::uint8_t* data, std::size_t size, std::size_t at) {
  std::uint8_t bytes[10] = {};
  for (std::size_t i = 0; i < 10 && at + i < size; ++i) bytes[i] = data[at + i];
  ExtendedBits bits;
  std::memcpy(&bits.significand, bytes, 8);
  std::memcpy(&bits.sign_exponent, bytes + 8, 2);
  return bits;
}

// Exponent field 0 needs the explicit integer bit clear, any other field needs it set. So
// 3FFF:8000000000000000 (1.0) passes, while 3FFF:4000000000000000 and 0000:8000000000000000 do
// not.
bool canonical(ExtendedBits b) {
  int field = b.sign_exponent & 0x7fff;
  bool integer_bit = (b.significand >> 63) != 0;
  return field == 0 ? !integer_bit : integer_bit;
}

long double hard(ExtendedBits b) { return static_cast<long double>(SoftExtended::from_bits(b)); }
ExtendedBits bits(long double x) { return SoftExtended(x).bits(); }

// Reads a and b from the scope it expands in, so the one-operand checks print b as well.
#define SAME(name, want, got)                                                                                  \
  FUZZ_CHECK((want) == (got), "%s on %04X:%016llX, %04X:%016llX", name, a.sign_exponent,                      \
             static_cast<unsigned long long>(a.significand), b.sign_exponent,                                 \
             static_cast<unsigned long long>(b.significand))

// Comparing bits lets equal NaNs match and tells -0 from +0, which == on the values would not. A
// float fills four bytes and the rest stay zero.
template <typename Narrow>
std::uint64_t narrow_bits(Narrow value) {
  std::uint64_t out = 0;
  std::memcpy(&out, &value, sizeof value);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ExtendedBits a = take(data, size, 0), b = take(data, size, 10);
  std::int16_t power = 0;
  // Bytes 20 and 21 hold the power; without both of them it stays 0.
  if (size >= 22) std::memcpy(&power, data + 20, 2);
  long double x = hard(a), y = hard(b);
  SoftExtended u = SoftExtended::from_bits(a), v = SoftExtended::from_bits(b);

  SAME("add", bits(x + y), (u + v).bits());
  SAME("subtract", bits(x - y), (u - v).bits());
  SAME("multiply", bits(x * y), (u * v).bits());
  SAME("divide", bits(x / y), (u / v).bits());
  SAME("less", x < y, u < v);
  SAME("less or equal", x <= y, u <= v);
  SAME("equal", x == y, u == v);
  SAME("sqrt", bits(__builtin_sqrtl(x)), console::sqrt_value(u).bits());
  SAME("to float", narrow_bits(static_cast<float>(x)), narrow_bits(static_cast<float>(u)));
  SAME("to double", narrow_bits(static_cast<double>(x)), narrow_bits(static_cast<double>(u)));
  // Only a is tested because b takes no part in the checks below.
  if (!canonical(a)) return 0;

  SAME("floor", bits(std::floor(x)), console::floor_integer(u).bits());
  SAME("nearest even", bits(std::nearbyint(x)), console::nearest_integer(u).bits());
  SAME("scale by 2^n", bits(std::ldexp(x, power)), console::scale_by_two(u, power).bits());
  int want_exponent = 0, got_exponent = 0;
  SAME("split", bits(std::frexp(x, &want_exponent)), console::split_fraction(u, &got_exponent).bits());
  // frexp leaves the exponent unspecified for infinities and NaNs. The previous check has already
  // filled in both exponents.
  if (std::isfinite(x)) SAME("split exponent", want_exponent, got_exponent);
  SAME("classify", std::isfinite(x) | std::isnan(x) << 1 | std::isinf(x) << 2 | std::signbit(x) << 3,
       console::is_finite(u) | console::is_nan(u) << 1 | console::is_infinite(u) << 2 | console::sign_bit(u) << 3);
  // The conversion truncates toward zero, so the bounds are exclusive and one past the ends. A NaN
  // fails both comparisons and is skipped.
  if (x > -9223372036854775809.0L && x < 9223372036854775808.0L)
    SAME("to int64", static_cast<std::int64_t>(x), static_cast<std::int64_t>(u));
  // Anything above -1 counts: -0.5 truncates to 0.
  if (x > -1.0L && x < 18446744073709551616.0L)
    SAME("to uint64", static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(u));
  return 0;
}
