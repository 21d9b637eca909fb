/*
 * Narrows working-precision results to stored types and guards the arithmetic that can fail; a
 * failed check throws through error_stop with the caller's line.
 */
#include "console/numbers/stores.hpp"

#include <cmath>
#include <limits>

#include "console/numbers/run_error.hpp"

namespace console {
namespace {

// The range is checked after rounding: 2147483647.4 stores, 2147483647.5 is error 6.
Working rounded_in_range(Working value, Working low, Working high, std::source_location where) {
  // NaN compares false with both bounds, so it would slip past the range test into the integer
  // cast.
  if (is_nan(value)) error_stop(overflow, where);
  Working rounded = nearest_integer(value);
  if (rounded < low || rounded > high) error_stop(overflow, where);
  return rounded;
}

}  // namespace

std::int32_t store_int32(Working value, std::source_location where) {
  using Limits = std::numeric_limits<std::int32_t>;
  return static_cast<std::int32_t>(rounded_in_range(value, Limits::min(), Limits::max(), where));
}

std::int16_t store_int16(Working value, std::source_location where) {
  using Limits = std::numeric_limits<std::int16_t>;
  // Ties go to even before the check: -32768.5 becomes -32768 and stores, 32767.5 becomes 32768
  // and stops.
  return static_cast<std::int16_t>(rounded_in_range(value, Limits::min(), Limits::max(), where));
}

float store_single(Working value, std::source_location where) {
  if (!is_finite(value)) error_stop(overflow, where);
  float stored = static_cast<float>(value);
  // A finite value can still exceed float, as 1e39 does.
  if (std::isinf(stored)) error_stop(overflow, where);
  return stored;
}

Working divide(Working x, Working y, std::source_location where) {
  // Tested first because 0/0 gives NaN, which the infinity test below misses.
  if (y == 0) error_stop(division_by_zero, where);
  Working q = x / y;
  if (is_infinite(q)) error_stop(overflow, where);
  return q;
}

Working modulo(Working x, Working y, std::source_location where) {
  // Floor gives a nonzero result the divisor's sign: -7 and 3 give -7 - 3*(-3) = 2.
  return x - y * floor_integer(divide(x, y, where));
}

Working square_root(Working x, std::source_location where) {
  if (x < 0) error_stop(invalid_argument, where);
  return sqrt_value(x);
}

}  // namespace console
