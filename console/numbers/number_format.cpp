#include "console/numbers/number_format.hpp"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>

#include "console/numbers/big_unsigned.hpp"
#include "console/numbers/run_error.hpp"

namespace console {
namespace {

constexpr std::uint64_t ten_to_15 = 1'000'000'000'000'000;
constexpr std::uint64_t ten_to_16 = 10'000'000'000'000'000;

std::string decimal_text(std::uint64_t value) {
  char buffer[24];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

// A positive finite value as significand * 2^exponent, exactly.
struct BinaryValue {
  std::uint64_t significand;
  int exponent;
};

// Read off the encoding; a subnormal's significand simply has leading zeros.
BinaryValue binary_parts(Working magnitude) {
  ExtendedBits bits = bits_of(magnitude);
  int field = bits.sign_exponent & 0x7fff;
  return {bits.significand, (field == 0 ? 1 : field) - 16383 - 63};
}

// The whole number the value is, if it is one below 10^16.
bool small_integer(BinaryValue value, std::uint64_t& whole) {
  if (value.exponent >= 0) return false;  // then at least 2^63
  if (value.exponent <= -64) return false;  // below 1 (zero is handled before)
  unsigned dropped = static_cast<unsigned>(-value.exponent);
  if ((value.significand & ((std::uint64_t{1} << dropped) - 1)) != 0) return false;
  whole = value.significand >> dropped;
  return whole < ten_to_16;
}

// floor(v * 10^shift), and how the part dropped compares with one half.
struct ScaledValue {
  std::uint64_t whole;
  int against_half;
};

ScaledValue scale_by_power_of_ten(BinaryValue value, int shift) {
  // v * 10^s = m * 2^(e + s) * 5^s: each power goes above or below the line, so both stay whole.
  BigUnsigned numerator(value.significand);
  BigUnsigned denominator(1);
  int twos = value.exponent + shift;
  if (twos >= 0) numerator.shift_left(static_cast<unsigned>(twos));
  else denominator.shift_left(static_cast<unsigned>(-twos));
  if (shift >= 0) numerator.multiply_by_power(5, static_cast<unsigned>(shift));
  else denominator.multiply_by_power(5, static_cast<unsigned>(-shift));
  BigDivision division = divide_small_quotient(numerator, denominator);
  division.remainder.shift_left(1);
  return {division.quotient, compare(division.remainder, denominator)};
}

std::uint64_t rounded_half_even(ScaledValue scaled) {
  bool up = scaled.against_half > 0 || (scaled.against_half == 0 && (scaled.whole & 1) != 0);
  return scaled.whole + (up ? 1 : 0);
}

// digits = round(v * 10^(15 - exponent)) where 10^exponent <= v < 10^(exponent + 1);
// a carry leaves digits at 10^16.
struct SignificantDigits {
  std::uint64_t digits;
  int exponent;
};

SignificantDigits significant_digits(BinaryValue value) {
  // Exact: the guess is integer arithmetic on the binary exponent, and exact big-integer quotients settle p.
  // floor(log2 v) * 78913 / 2^18 (78913 / 2^18 is just below log10 2) lies within one of p.
  int log2 = value.exponent + 63 - std::countl_zero(value.significand);
  int exponent = static_cast<int>((static_cast<std::int64_t>(log2) * 78913) >> 18);
  for (;;) {
    ScaledValue scaled = scale_by_power_of_ten(value, 15 - exponent);
    if (scaled.whole < ten_to_15) --exponent;
    else if (scaled.whole >= ten_to_16) ++exponent;
    else return {rounded_half_even(scaled), exponent};
  }
}

// Every body that reaches here holds a point, which stops the scan.
std::string without_trailing_zeros(std::string body) {
  while (body.back() == '0') body.pop_back();
  if (body.back() == '.') body.pop_back();
  return body;
}

// Three digits at least; the extremes of the working range need four.
std::string exponent_text(int exponent) {
  std::string digits = decimal_text(static_cast<std::uint64_t>(std::abs(exponent)));
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return std::string("E") + (exponent < 0 ? '-' : '+') + digits;
}

std::string body_text(SignificantDigits value) {
  std::string digits = decimal_text(value.digits);
  bool carried = digits.size() == 17;
  int exponent = value.exponent;
  if (exponent >= 0 && exponent <= 15) {
    std::size_t lead = static_cast<std::size_t>(exponent + 1 + (carried ? 1 : 0));
    return without_trailing_zeros(digits.substr(0, lead) + "." + digits.substr(lead));
  }
  if (exponent == -1) return without_trailing_zeros(carried ? "1." + digits.substr(1) : "." + digits);
  return without_trailing_zeros(digits.substr(0, 1) + "." + digits.substr(1)) +
         exponent_text(exponent + (carried ? 1 : 0));
}

}  // namespace

std::string format_number(Working value, std::source_location where) {
  if (!is_finite(value)) error_stop(overflow, where);
  if (value == 0) return " 0 ";
  std::string sign = value < 0 ? "-" : " ";
  BinaryValue magnitude = binary_parts(value);
  std::uint64_t whole = 0;
  if (small_integer(magnitude, whole)) return sign + decimal_text(whole) + " ";
  return sign + body_text(significant_digits(magnitude)) + " ";
}

}  // namespace console
