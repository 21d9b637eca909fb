#include "console/numbers/soft_extended.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <utility>

namespace console {
namespace {

constexpr int bias = 16383;
constexpr int top_field = 0x7fff;
constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 62;
// Below the last kept bit: these stand for "less than", "exactly" and "more than" half.
constexpr std::uint64_t below_half = std::uint64_t{1} << 62;
constexpr std::uint64_t exactly_half = top_bit;
constexpr std::uint64_t above_half = top_bit | below_half;

enum class Kind { zero, finite, infinity, nan, unsupported };

// A value taken apart: finite ones are significand * 2^(exponent - 63) with the
// significand's top bit set, whatever their encoding (subnormals included).
struct Parts {
  Kind kind;
  bool negative;
  int exponent;
  std::uint64_t significand;
};

Parts parts_of(SoftExtended x) {
  ExtendedBits bits = x.bits();
  bool negative = (bits.sign_exponent & 0x8000) != 0;
  int field = bits.sign_exponent & 0x7fff;
  std::uint64_t significand = bits.significand;
  if (field == top_field) {
    if ((significand & top_bit) == 0) return {Kind::unsupported, negative, 0, significand};
    return {significand == top_bit ? Kind::infinity : Kind::nan, negative, 0, significand};
  }
  if (field == 0) {
    if (significand == 0) return {Kind::zero, negative, 0, 0};
    // A subnormal, or the pseudo-subnormal form, which the hardware reads the same way.
    int shift = std::countl_zero(significand);
    return {Kind::finite, negative, 1 - bias - shift, significand << shift};
  }
  if ((significand & top_bit) == 0) return {Kind::unsupported, negative, 0, significand};
  return {Kind::finite, negative, field - bias, significand};
}

SoftExtended encoded(bool negative, int field, std::uint64_t significand) {
  return SoftExtended::from_bits({significand, static_cast<std::uint16_t>(field | (negative ? 0x8000 : 0))});
}

SoftExtended zero(bool negative) { return encoded(negative, 0, 0); }
SoftExtended infinity(bool negative) { return encoded(negative, top_field, top_bit); }
// What an invalid operation gives: the negative quiet NaN called the indefinite.
SoftExtended indefinite() { return encoded(true, top_field, above_half); }

// ---- 128-bit helpers --------------------------------------------------------------

struct Wide {
  std::uint64_t high;
  std::uint64_t low;
};

Wide multiply_wide(std::uint64_t a, std::uint64_t b) {
  std::uint64_t a_low = a & 0xffffffff, a_high = a >> 32;
  std::uint64_t b_low = b & 0xffffffff, b_high = b >> 32;
  std::uint64_t low_low = a_low * b_low;
  std::uint64_t high_low = a_high * b_low;
  std::uint64_t low_high = a_low * b_high;
  std::uint64_t high_high = a_high * b_high;
  std::uint64_t middle = (low_low >> 32) + (high_low & 0xffffffff) + (low_high & 0xffffffff);
  return {high_high + (high_low >> 32) + (low_high >> 32) + (middle >> 32), (middle << 32) | (low_low & 0xffffffff)};
}

// (high * 2^64 + low) / divisor for a divisor with its top bit set and high < divisor:
// two steps of 32-bit digits (long division, the quotient digit estimated from the
// divisor's top half and corrected at most twice).
std::uint64_t divide_wide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor, std::uint64_t& remainder) {
  constexpr std::uint64_t base = std::uint64_t{1} << 32;
  std::uint64_t divisor_high = divisor >> 32, divisor_low = divisor & 0xffffffff;
  std::uint64_t low_high = low >> 32, low_low = low & 0xffffffff;

  std::uint64_t q1 = high / divisor_high;
  std::uint64_t rest = high - q1 * divisor_high;
  while (q1 >= base || q1 * divisor_low > base * rest + low_high) {
    --q1;
    rest += divisor_high;
    if (rest >= base) break;
  }
  std::uint64_t partial = high * base + low_high - q1 * divisor;  // wraps to the true value

  std::uint64_t q0 = partial / divisor_high;
  rest = partial - q0 * divisor_high;
  while (q0 >= base || q0 * divisor_low > base * rest + low_low) {
    --q0;
    rest += divisor_high;
    if (rest >= base) break;
  }
  remainder = partial * base + low_low - q0 * divisor;
  return q1 * base + q0;
}

// Shifts right by `count`, folding every lost bit into the lowest bit.
void shift_right_sticky(Wide& value, int count) {
  if (count <= 0) return;
  if (count < 64) {
    bool lost = (value.low << (64 - count)) != 0;
    value.low = (value.high << (64 - count)) | (value.low >> count) | (lost ? 1 : 0);
    value.high >>= count;
  } else if (count == 64) {
    value.low = value.high | (value.low != 0 ? 1 : 0);
    value.high = 0;
  } else if (count < 128) {
    bool lost = value.low != 0 || (value.high << (128 - count)) != 0;
    value.low = (value.high >> (count - 64)) | (lost ? 1 : 0);
    value.high = 0;
  } else {
    value.low = (value.high | value.low) != 0 ? 1 : 0;
    value.high = 0;
  }
}

// How a remainder compares with half of its divisor, in the form `rounded` takes.
std::uint64_t remainder_class(std::uint64_t remainder, std::uint64_t divisor) {
  if (remainder == 0) return 0;
  std::uint64_t other = divisor - remainder;
  if (remainder > other) return above_half;
  return remainder == other ? exactly_half : below_half;
}

// The value high.low * 2^(exponent - 63), high's top bit set, rounded to the
// extended format: to nearest even, gradually below the normal range, infinite
// above it.
SoftExtended rounded(bool negative, int exponent, Wide value) {
  int field = exponent + bias;
  if (field <= 0) {
    shift_right_sticky(value, 1 - field);
    field = 0;
  }
  if (value.low > exactly_half || (value.low == exactly_half && (value.high & 1) != 0)) {
    ++value.high;
    if (value.high == 0) {
      value.high = top_bit;
      ++field;
    }
  }
  if (field == 0 && (value.high & top_bit) != 0) field = 1;  // rounded up to the smallest normal
  if (field >= top_field) return infinity(negative);
  if (value.high == 0) return zero(negative);
  return encoded(negative, field, value.high);
}

SoftExtended exact(const Parts& p) { return rounded(p.negative, p.exponent, {p.significand, 0}); }

SoftExtended quieted(const Parts& p) { return encoded(p.negative, top_field, p.significand | quiet_bit); }

// The NaN an operation on two operands gives when one of them is not a number.
SoftExtended nan_result(const Parts& a, const Parts& b) {
  if (a.kind == Kind::unsupported || b.kind == Kind::unsupported) return indefinite();
  if (a.kind != Kind::nan) return quieted(b);
  if (b.kind != Kind::nan) return quieted(a);
  bool a_quiet = (a.significand & quiet_bit) != 0, b_quiet = (b.significand & quiet_bit) != 0;
  if (a_quiet != b_quiet) return quieted(a_quiet ? a : b);
  std::uint64_t a_payload = a.significand & ~quiet_bit, b_payload = b.significand & ~quiet_bit;
  if (a_payload != b_payload) return quieted(a_payload > b_payload ? a : b);
  return quieted(a.negative ? b : a);  // equal payloads: the positive one
}

bool is_nan_kind(Kind kind) { return kind == Kind::nan || kind == Kind::unsupported; }

SoftExtended add(const Parts& a, Parts b) {
  if (is_nan_kind(a.kind) || is_nan_kind(b.kind)) return nan_result(a, b);
  if (a.kind == Kind::infinity) {
    if (b.kind == Kind::infinity && b.negative != a.negative) return indefinite();
    return infinity(a.negative);
  }
  if (b.kind == Kind::infinity) return infinity(b.negative);
  if (a.kind == Kind::zero && b.kind == Kind::zero) return zero(a.negative && b.negative);
  if (a.kind == Kind::zero) return exact(b);
  if (b.kind == Kind::zero) return exact(a);

  const Parts* large = &a;
  const Parts* small = &b;
  if (b.exponent > a.exponent || (b.exponent == a.exponent && b.significand > a.significand)) std::swap(large, small);
  Wide sum{large->significand, 0};
  Wide other{small->significand, 0};
  shift_right_sticky(other, large->exponent - small->exponent);
  int exponent = large->exponent;
  if (a.negative == b.negative) {
    std::uint64_t low = sum.low + other.low;
    std::uint64_t carry = low < sum.low ? 1 : 0;
    std::uint64_t high = sum.high + other.high + carry;
    bool overflow = high < sum.high || (carry != 0 && high == sum.high);
    sum = {high, low};
    if (overflow) {
      shift_right_sticky(sum, 1);
      sum.high |= top_bit;
      ++exponent;
    }
  } else {
    std::uint64_t borrow = sum.low < other.low ? 1 : 0;
    sum = {sum.high - other.high - borrow, sum.low - other.low};
    if (sum.high == 0 && sum.low == 0) return zero(false);
    // Bits were lost above only when the exponents were far apart, and then one
    // place of normalization is the most this needs.
    int shift = sum.high != 0 ? std::countl_zero(sum.high) : 64 + std::countl_zero(sum.low);
    if (shift >= 64) {
      sum = {sum.low << (shift - 64), 0};
    } else if (shift > 0) {
      sum = {(sum.high << shift) | (sum.low >> (64 - shift)), sum.low << shift};
    }
    exponent -= shift;
  }
  return rounded(large->negative, exponent, sum);
}

// The square root of a 128-bit integer, rounded down, and what is left over.
std::uint64_t integer_sqrt(Wide n, Wide& left) {
  std::uint64_t root = 0;
  Wide rest{0, 0};
  for (int i = 0; i < 64; ++i) {
    // Bring down the next two bits.
    std::uint64_t next = n.high >> 62;
    n = {(n.high << 2) | (n.low >> 62), n.low << 2};
    rest = {(rest.high << 2) | (rest.low >> 62), (rest.low << 2) | next};
    // Trial: 4 * root + 1, compared as 128-bit numbers.
    Wide trial{root >> 62, (root << 2) | 1};
    bool fits = rest.high > trial.high || (rest.high == trial.high && rest.low >= trial.low);
    root <<= 1;
    if (fits) {
      std::uint64_t borrow = rest.low < trial.low ? 1 : 0;
      rest = {rest.high - trial.high - borrow, rest.low - trial.low};
      root |= 1;
    }
  }
  left = rest;
  return root;
}

// Rounds a finite value to an integer, keeping the sign of zero: toward minus
// infinity or to nearest even.
enum class ToInteger { floor, nearest };

SoftExtended integer_of(SoftExtended x, ToInteger mode) {
  Parts p = parts_of(x);
  if (p.kind == Kind::unsupported) return indefinite();
  if (p.kind == Kind::nan) return quieted(p);
  if (p.kind != Kind::finite) return x;
  if (p.exponent >= 63) return exact(p);
  if (p.exponent < 0) {
    bool one = mode == ToInteger::floor ? p.negative : p.exponent == -1 && p.significand != top_bit;
    return one ? encoded(p.negative, bias, top_bit) : zero(p.negative);
  }
  int fraction_bits = 63 - p.exponent;
  std::uint64_t unit = std::uint64_t{1} << fraction_bits;
  std::uint64_t fraction = p.significand & (unit - 1);
  std::uint64_t whole = p.significand - fraction;
  bool up = mode == ToInteger::floor
                ? p.negative && fraction != 0
                : fraction > unit / 2 || (fraction == unit / 2 && (whole & unit) != 0);
  if (!up) return rounded(p.negative, p.exponent, {whole, 0});
  whole += unit;
  if (whole == 0) return rounded(p.negative, p.exponent + 1, {top_bit, 0});  // carried to the next power of two
  return rounded(p.negative, p.exponent, {whole, 0});
}

// An IEEE binary format narrower than the extended one (single or double).
struct NarrowFormat {
  int precision;     // significand bits, the hidden one included
  int min_exponent;  // of the smallest normal
  int max_field;     // the biased exponent of infinity
};

// The finite or infinite value as the narrow format's bits (sign, field, fraction).
std::uint64_t narrow_bits(const Parts& p, NarrowFormat format) {
  int width = format.precision - 1;
  int field_bias = format.max_field / 2;
  std::uint64_t sign_bit_of_format = std::uint64_t{1} << (width + std::bit_width(static_cast<unsigned>(format.max_field)));
  std::uint64_t sign = p.negative ? sign_bit_of_format : 0;
  std::uint64_t infinity_bits = sign | static_cast<std::uint64_t>(format.max_field) << width;
  std::uint64_t quiet = std::uint64_t{1} << (width - 1);
  if (p.kind == Kind::zero) return sign;
  if (p.kind == Kind::infinity) return infinity_bits;
  if (p.kind == Kind::unsupported) return sign_bit_of_format | static_cast<std::uint64_t>(format.max_field) << width | quiet;
  if (p.kind == Kind::nan) return infinity_bits | quiet | ((p.significand << 1) >> (64 - width));
  // The weight of the last kept bit, then the bits kept and what is dropped below them.
  int last = std::max(p.exponent, format.min_exponent) - width;
  int dropped = last - (p.exponent - 63);
  Wide value{p.significand, 0};
  shift_right_sticky(value, dropped);
  std::uint64_t kept = value.high;
  if (value.low > exactly_half || (value.low == exactly_half && (kept & 1) != 0)) ++kept;
  if (kept >> format.precision != 0) {  // a carry to the next power of two
    kept >>= 1;
    ++last;
  }
  if (kept == 0) return sign;
  bool normal = kept >> width != 0;
  int field = normal ? last + width + field_bias : 0;
  if (field >= format.max_field) return infinity_bits;
  return sign | static_cast<std::uint64_t>(field) << width | (kept & ((std::uint64_t{1} << width) - 1));
}

constexpr NarrowFormat single_format{24, -126, 0xff};
constexpr NarrowFormat double_format{53, -1022, 0x7ff};

// A narrow value widened exactly.
SoftExtended widened(std::uint64_t bits, NarrowFormat format) {
  int width = format.precision - 1;
  int field_width = std::bit_width(static_cast<unsigned>(format.max_field));
  bool negative = (bits >> (width + field_width)) != 0;
  int field = static_cast<int>((bits >> width) & static_cast<unsigned>(format.max_field));
  std::uint64_t fraction = bits & ((std::uint64_t{1} << width) - 1);
  if (field == format.max_field) {
    if (fraction == 0) return infinity(negative);
    return encoded(negative, top_field, top_bit | quiet_bit | fraction << (63 - width));
  }
  int field_bias = format.max_field / 2;
  if (field == 0) {
    if (fraction == 0) return zero(negative);
    int shift = std::countl_zero(fraction);
    // fraction * 2^(1 - bias - width), its top bit moved to bit 63
    return encoded(negative, 1 - field_bias - width + 63 - shift + bias, fraction << shift);
  }
  return encoded(negative, field - field_bias + bias, top_bit | fraction << (63 - width));
}

}  // namespace

SoftExtended::SoftExtended(float value) : SoftExtended(widened(std::bit_cast<std::uint32_t>(value), single_format)) {}

SoftExtended::SoftExtended(double value) : SoftExtended(widened(std::bit_cast<std::uint64_t>(value), double_format)) {}

SoftExtended::operator float() const {
  return std::bit_cast<float>(static_cast<std::uint32_t>(narrow_bits(parts_of(*this), single_format)));
}

SoftExtended::operator double() const { return std::bit_cast<double>(narrow_bits(parts_of(*this), double_format)); }

#if LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__))
// The hardware's own format: a copy of the ten bytes.
SoftExtended::SoftExtended(long double value) {
  unsigned char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  std::memcpy(&bits_.significand, bytes, 8);
  std::memcpy(&bits_.sign_exponent, bytes + 8, 2);
}

SoftExtended::operator long double() const {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &bits_.significand, 8);
  std::memcpy(bytes + 8, &bits_.sign_exponent, 2);
  long double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}
#elif LDBL_MANT_DIG == 53
SoftExtended::SoftExtended(long double value) : SoftExtended(static_cast<double>(value)) {}
SoftExtended::operator long double() const { return static_cast<double>(*this); }
#else
// A wider long double (binary128, or POWER's double-double): its significand in two
// 64-bit halves, rounded once. A double-double's low part that reaches below the halves
// lies far under the rounding bit, so what is cut there cannot turn a tie.
SoftExtended::SoftExtended(long double value) {
  if (std::isnan(value)) {
    *this = indefinite();
    bits_.sign_exponent = std::signbit(value) ? 0xffff : 0x7fff;
    return;
  }
  if (std::isinf(value)) {
    *this = infinity(std::signbit(value));
    return;
  }
  if (value == 0) {
    *this = zero(std::signbit(value));
    return;
  }
  int exponent = 0;
  long double fraction = std::frexp(std::fabs(value), &exponent);  // exact
  long double high = std::floor(std::ldexp(fraction, 64));
  long double low = std::ldexp(std::ldexp(fraction, 64) - high, 64);
  *this = rounded(std::signbit(value), exponent - 1,
                  {static_cast<std::uint64_t>(high), static_cast<std::uint64_t>(low)});
}

SoftExtended::operator long double() const {
  Parts p = parts_of(*this);
  switch (p.kind) {
    case Kind::zero: return p.negative ? -0.0L : 0.0L;
    case Kind::infinity: return p.negative ? -HUGE_VALL : HUGE_VALL;
    case Kind::finite: {
      long double magnitude = std::ldexp(static_cast<long double>(p.significand), p.exponent - 63);
      return p.negative ? -magnitude : magnitude;
    }
    default: return std::numeric_limits<long double>::quiet_NaN();
  }
}
#endif

std::int64_t SoftExtended::truncated_int64() const {
  constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  Parts p = parts_of(*this);
  if (p.kind == Kind::zero) return 0;
  if (p.kind != Kind::finite) return lowest;
  if (p.exponent < 0) return 0;
  if (p.exponent > 63) return lowest;
  std::uint64_t magnitude = p.significand >> (63 - p.exponent);
  if (p.negative) return magnitude > top_bit ? lowest : static_cast<std::int64_t>(0 - magnitude);
  return magnitude >= top_bit ? lowest : static_cast<std::int64_t>(magnitude);
}

std::uint64_t SoftExtended::truncated_uint64() const {
  Parts p = parts_of(*this);
  if (p.kind == Kind::zero) return 0;
  if (p.kind != Kind::finite || p.exponent > 63) return top_bit;
  if (p.exponent < 0) return 0;
  std::uint64_t magnitude = p.significand >> (63 - p.exponent);
  return p.negative ? 0 - magnitude : magnitude;
}

SoftExtended operator+(SoftExtended a, SoftExtended b) { return add(parts_of(a), parts_of(b)); }

SoftExtended operator-(SoftExtended a, SoftExtended b) {
  Parts subtrahend = parts_of(b);
  if (!is_nan_kind(subtrahend.kind)) subtrahend.negative = !subtrahend.negative;  // a NaN passes unchanged
  return add(parts_of(a), subtrahend);
}

SoftExtended operator*(SoftExtended a, SoftExtended b) {
  Parts x = parts_of(a), y = parts_of(b);
  bool negative = x.negative != y.negative;
  if (is_nan_kind(x.kind) || is_nan_kind(y.kind)) return nan_result(x, y);
  if (x.kind == Kind::infinity || y.kind == Kind::infinity) {
    if (x.kind == Kind::zero || y.kind == Kind::zero) return indefinite();
    return infinity(negative);
  }
  if (x.kind == Kind::zero || y.kind == Kind::zero) return zero(negative);
  Wide product = multiply_wide(x.significand, y.significand);
  int exponent = x.exponent + y.exponent + 1;
  if ((product.high & top_bit) == 0) {
    product = {(product.high << 1) | (product.low >> 63), product.low << 1};
    --exponent;
  }
  return rounded(negative, exponent, product);
}

SoftExtended operator/(SoftExtended a, SoftExtended b) {
  Parts x = parts_of(a), y = parts_of(b);
  bool negative = x.negative != y.negative;
  if (is_nan_kind(x.kind) || is_nan_kind(y.kind)) return nan_result(x, y);
  if (x.kind == Kind::infinity) return y.kind == Kind::infinity ? indefinite() : infinity(negative);
  if (y.kind == Kind::infinity) return zero(negative);
  if (y.kind == Kind::zero) return x.kind == Kind::zero ? indefinite() : infinity(negative);
  if (x.kind == Kind::zero) return zero(negative);
  std::uint64_t remainder = 0;
  std::uint64_t quotient;
  int exponent;
  if (x.significand < y.significand) {
    quotient = divide_wide(x.significand, 0, y.significand, remainder);
    exponent = x.exponent - y.exponent - 1;
  } else {
    quotient = divide_wide(x.significand >> 1, x.significand << 63, y.significand, remainder);
    exponent = x.exponent - y.exponent;
  }
  return rounded(negative, exponent, {quotient, remainder_class(remainder, y.significand)});
}

int SoftExtended::compare(SoftExtended a, SoftExtended b) {
  Parts x = parts_of(a), y = parts_of(b);
  if (is_nan_kind(x.kind) || is_nan_kind(y.kind)) return 2;
  // -1, 0 or 1 as the value is below, at or above zero; both zeros are 0.
  auto side = [](const Parts& p) { return p.kind == Kind::zero ? 0 : p.negative ? -1 : 1; };
  int x_side = side(x), y_side = side(y);
  if (x_side != y_side) return x_side < y_side ? -1 : 1;
  if (x_side == 0) return 0;
  // Same sign: compare magnitudes, infinity above every finite value.
  int order = 0;
  if (x.kind != y.kind) order = x.kind == Kind::infinity ? 1 : -1;
  else if (x.kind == Kind::infinity) order = 0;
  else if (x.exponent != y.exponent) order = x.exponent < y.exponent ? -1 : 1;
  else if (x.significand != y.significand) order = x.significand < y.significand ? -1 : 1;
  return x_side * order;
}

std::ostream& operator<<(std::ostream& out, SoftExtended x) {
  ExtendedBits bits = x.bits();
  char text[64];
  std::snprintf(text, sizeof text, "%04X:%016llX (%.17g)", static_cast<unsigned>(bits.sign_exponent),
                static_cast<unsigned long long>(bits.significand), static_cast<double>(x));
  return out << text;
}

bool is_finite(SoftExtended x) {
  Kind kind = parts_of(x).kind;
  return kind == Kind::zero || kind == Kind::finite;
}

bool is_nan(SoftExtended x) { return is_nan_kind(parts_of(x).kind); }

bool is_infinite(SoftExtended x) { return parts_of(x).kind == Kind::infinity; }

bool sign_bit(SoftExtended x) { return (x.bits().sign_exponent & 0x8000) != 0; }

SoftExtended abs_value(SoftExtended x) {
  ExtendedBits bits = x.bits();
  bits.sign_exponent &= 0x7fff;
  return SoftExtended::from_bits(bits);
}

SoftExtended floor_integer(SoftExtended x) { return integer_of(x, ToInteger::floor); }

SoftExtended nearest_integer(SoftExtended x) { return integer_of(x, ToInteger::nearest); }

SoftExtended sqrt_value(SoftExtended x) {
  Parts p = parts_of(x);
  if (p.kind == Kind::unsupported) return indefinite();
  if (p.kind == Kind::nan) return quieted(p);
  if (p.kind == Kind::zero) return x;
  if (p.negative) return indefinite();
  if (p.kind == Kind::infinity) return x;
  // An integer n with the value n * 2^(2k), of 127 or 128 bits, so its root has 64.
  bool odd = (p.exponent & 1) != 0;
  Wide n = odd ? Wide{p.significand, 0} : Wide{p.significand >> 1, p.significand << 63};
  int exponent = odd ? (p.exponent - 1) / 2 : p.exponent / 2;
  Wide left{0, 0};
  std::uint64_t root = integer_sqrt(n, left);
  // The root is never halfway: (r + 1/2)^2 is not an integer.
  bool above = left.high != 0 || left.low > root;
  bool any = left.high != 0 || left.low != 0;
  return rounded(false, exponent, {root, above ? above_half : any ? below_half : 0});
}

SoftExtended scale_by_two(SoftExtended x, int power) {
  Parts p = parts_of(x);
  if (p.kind == Kind::unsupported) return indefinite();
  if (p.kind == Kind::nan) return quieted(p);
  if (p.kind != Kind::finite) return x;
  // Past these bounds every value has overflowed or vanished already.
  power = std::max(-40000, std::min(40000, power));
  return rounded(p.negative, p.exponent + power, {p.significand, 0});
}

SoftExtended split_fraction(SoftExtended x, int* exponent) {
  Parts p = parts_of(x);
  *exponent = 0;
  if (p.kind == Kind::unsupported) return indefinite();
  if (p.kind == Kind::nan) return quieted(p);
  if (p.kind != Kind::finite) return x;
  *exponent = p.exponent + 1;
  return encoded(p.negative, bias - 1, p.significand);
}

SoftExtended next_toward(SoftExtended from, SoftExtended to) {
  Parts p = parts_of(from), q = parts_of(to);
  if (is_nan_kind(p.kind) || is_nan_kind(q.kind)) return from + to;
  int order = SoftExtended::compare(from, to);
  if (order == 0) return to;
  if (p.kind == Kind::zero) return encoded(order > 0, 0, 1);
  bool away = (order < 0) != p.negative;  // away from zero
  ExtendedBits bits = from.bits();
  int field = bits.sign_exponent & 0x7fff;
  std::uint64_t significand = bits.significand;
  if (p.kind == Kind::infinity) return encoded(p.negative, 0x7ffe, ~std::uint64_t{0});
  if (away) {
    ++significand;
    if (significand == 0) {
      significand = top_bit;
      ++field;
    } else if (field == 0 && significand == top_bit) {
      field = 1;
    }
  } else if (field > 1 && significand == top_bit) {
    significand = ~std::uint64_t{0};
    --field;
  } else {
    --significand;
    if (field == 1 && significand == top_bit - 1) field = 0;
  }
  return encoded(p.negative, field, significand);
}

}  // namespace console
