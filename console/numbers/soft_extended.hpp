#pragma once
#include <bit>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <type_traits>

namespace console {

// The two fields of an x86 80-bit extended value, as the hardware stores them.
struct ExtendedBits {
  std::uint64_t significand = 0;    // with the explicit integer bit on top
  std::uint16_t sign_exponent = 0;  // sign bit on top, then the 15-bit biased exponent
  friend bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

// x86 extended precision in software: every operation gives the bits the x87 unit
// gives with its default control word (64-bit significand, round to nearest even,
// exceptions masked). The value is kept in the hardware's own encoding.
class SoftExtended {
 public:
  constexpr SoftExtended() = default;
  template <std::signed_integral T>
  constexpr SoftExtended(T value) : SoftExtended(from_int64(value)) {}
  template <std::unsigned_integral T>
  constexpr SoftExtended(T value) : SoftExtended(from_uint64(value)) {}
  SoftExtended(float value);
  SoftExtended(double value);
  SoftExtended(long double value);  // rounds to nearest where long double is wider

  static constexpr SoftExtended from_bits(ExtendedBits bits) { return SoftExtended(bits); }
  constexpr ExtendedBits bits() const { return bits_; }

  // Conversions toward zero, as a C++ cast does. Out of range, and for NaNs, a signed
  // type gets its lowest value (the hardware's integer indefinite).
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  explicit operator T() const {
    if constexpr (std::is_unsigned_v<T>) {
      return static_cast<T>(truncated_uint64());
    } else {
      std::int64_t whole = truncated_int64();
      if (whole < std::numeric_limits<T>::min() || whole > std::numeric_limits<T>::max())
        return std::numeric_limits<T>::min();
      return static_cast<T>(whole);
    }
  }
  explicit operator float() const;
  explicit operator double() const;
  explicit operator long double() const;

  friend SoftExtended operator+(SoftExtended a, SoftExtended b);
  friend SoftExtended operator-(SoftExtended a, SoftExtended b);
  friend SoftExtended operator*(SoftExtended a, SoftExtended b);
  friend SoftExtended operator/(SoftExtended a, SoftExtended b);
  friend constexpr SoftExtended operator-(SoftExtended a) {
    a.bits_.sign_exponent ^= 0x8000;
    return a;
  }
  friend constexpr SoftExtended operator+(SoftExtended a) { return a; }
  SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
  SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
  SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
  SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

  // Ordered comparisons; a NaN compares unequal to everything, itself included.
  friend bool operator==(SoftExtended a, SoftExtended b) { return compare(a, b) == 0; }
  friend bool operator<(SoftExtended a, SoftExtended b) { return compare(a, b) == -1; }
  friend bool operator>(SoftExtended a, SoftExtended b) { return compare(a, b) == 1; }
  friend bool operator<=(SoftExtended a, SoftExtended b) {
    int order = compare(a, b);
    return order == -1 || order == 0;
  }
  friend bool operator>=(SoftExtended a, SoftExtended b) {
    int order = compare(a, b);
    return order == 1 || order == 0;
  }

  // -1, 0, 1, or 2 when unordered.
  static int compare(SoftExtended a, SoftExtended b);

 private:
  constexpr explicit SoftExtended(ExtendedBits bits) : bits_(bits) {}

  static constexpr SoftExtended from_uint64(std::uint64_t magnitude, bool negative = false) {
    if (magnitude == 0) return SoftExtended(ExtendedBits{0, static_cast<std::uint16_t>(negative ? 0x8000 : 0)});
    int shift = std::countl_zero(magnitude);
    auto field = static_cast<std::uint16_t>(16383 + 63 - shift);
    return SoftExtended(ExtendedBits{magnitude << shift, static_cast<std::uint16_t>(field | (negative ? 0x8000 : 0))});
  }
  static constexpr SoftExtended from_int64(std::int64_t value) {
    // The magnitude of the lowest value is taken without signed overflow.
    auto magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return from_uint64(magnitude, value < 0);
  }
  std::int64_t truncated_int64() const;
  std::uint64_t truncated_uint64() const;

  ExtendedBits bits_;
};

bool is_finite(SoftExtended x);
bool is_nan(SoftExtended x);
bool is_infinite(SoftExtended x);
bool sign_bit(SoftExtended x);
SoftExtended abs_value(SoftExtended x);
SoftExtended floor_integer(SoftExtended x);
SoftExtended nearest_integer(SoftExtended x);  // ties to even
SoftExtended sqrt_value(SoftExtended x);       // correctly rounded
SoftExtended scale_by_two(SoftExtended x, int power);
SoftExtended split_fraction(SoftExtended x, int* exponent);  // fraction in [0.5, 1)
SoftExtended next_toward(SoftExtended from, SoftExtended to);
inline ExtendedBits bits_of(SoftExtended x) { return x.bits(); }
// The fields in hex and the nearest double, for test reports.
std::ostream& operator<<(std::ostream& out, SoftExtended x);

}  // namespace console

template <>
class std::numeric_limits<console::SoftExtended> {
  using T = console::SoftExtended;
  static constexpr T make(std::uint16_t sign_exponent, std::uint64_t significand) {
    return T::from_bits({significand, sign_exponent});
  }

 public:
  static constexpr bool is_specialized = true;
  static constexpr bool is_signed = true;
  static constexpr bool is_integer = false;
  static constexpr bool is_exact = false;
  static constexpr bool has_infinity = true;
  static constexpr bool has_quiet_NaN = true;
  static constexpr bool has_signaling_NaN = true;
  static constexpr bool is_iec559 = true;
  static constexpr int radix = 2;
  static constexpr int digits = 64;
  static constexpr int min_exponent = -16381;
  static constexpr int max_exponent = 16384;
  static constexpr float_round_style round_style = round_to_nearest;
  static constexpr T min() noexcept { return make(0x0001, 0x8000000000000000); }
  static constexpr T max() noexcept { return make(0x7ffe, 0xffffffffffffffff); }
  static constexpr T lowest() noexcept { return make(0xfffe, 0xffffffffffffffff); }
  static constexpr T epsilon() noexcept { return make(16383 - 63, 0x8000000000000000); }
  static constexpr T denorm_min() noexcept { return make(0x0000, 0x0000000000000001); }
  static constexpr T infinity() noexcept { return make(0x7fff, 0x8000000000000000); }
  static constexpr T quiet_NaN() noexcept { return make(0x7fff, 0xc000000000000000); }
  static constexpr T signaling_NaN() noexcept { return make(0x7fff, 0xa000000000000000); }
};
