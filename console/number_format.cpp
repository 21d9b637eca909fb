#include "console/number_format.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "console/big_unsigned.hpp"
#include "console/program_exit.hpp"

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

BinaryValue binary_parts(Working magnitude) {
  int exponent = 0;
  Working fraction = std::frexp(magnitude, &exponent);
  return {static_cast<std::uint64_t>(std::ldexp(fraction, 64)), exponent - 64};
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

SignificantDigits significant_digits(Working magnitude) {
  BinaryValue value = binary_parts(magnitude);
  // The logarithm is only a first guess; the exact quotient settles the exponent.
  int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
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
  if (!std::isfinite(value)) error_stop(overflow, where);
  if (value == 0) return " 0 ";
  std::string sign = value < 0 ? "-" : " ";
  Working magnitude = std::fabs(value);
  if (magnitude < 1e16L && magnitude == std::floor(magnitude))
    return sign + decimal_text(static_cast<std::uint64_t>(magnitude)) + " ";
  return sign + body_text(significant_digits(magnitude)) + " ";
}

}  // namespace console
