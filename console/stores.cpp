/*
 * Narrows Working values to stored types and does the arithmetic that can fail. Both integer
 * stores share one rounding and range check; modulo goes through divide and so takes on its zero
 * and overflow tests. Failures go to error_stop with the caller's location.
 */
#include "console/stores.hpp"

#include <cfenv>
#include <cmath>

#include "console/program_exit.hpp"

namespace console {
namespace {

// nearbyint follows the current rounding mode, which these programs never leave
// at anything but to-nearest-even.
Working nearest_even(Working value) { return std::nearbyint(value); }

// The range is checked after rounding: 2147483647.4 stores, 2147483647.5 is error 6.
Working rounded_in_range(Working value, Working low, Working high, std::source_location where) {
  // NaN compares false with both bounds, so the range test below would pass it.
  if (std::isnan(value)) error_stop(overflow, where);
  Working rounded = nearest_even(value);
  if (rounded < low || rounded > high) error_stop(overflow, where);
  return rounded;
}

}  // namespace

std::int32_t store_int32(Working value, std::source_location where) {
  return static_cast<std::int32_t>(rounded_in_range(value, -2147483648.0L, 2147483647.0L, where));
}

// Ties go to even: -32768.5 stores as -32768, but 32767.5 becomes 32768 and overflows.
std::int16_t store_int16(Working value, std::source_location where) {
  return static_cast<std::int16_t>(rounded_in_range(value, -32768.0L, 32767.0L, where));
}

float store_single(Working value, std::source_location where) {
  if (!std::isfinite(value)) error_stop(overflow, where);
  float stored = static_cast<float>(value);
  // A finite value such as 1e39 turns infinite only in the cast.
  if (std::isinf(stored)) error_stop(overflow, where);
  return stored;
}

Working floor_value(Working x) { return std::floor(x); }

Working divide(Working x, Working y, std::source_location where) {
  if (y == 0) error_stop(division_by_zero, where);
  Working q = x / y;
  if (std::isinf(q)) error_stop(overflow, where);
  return q;
}

// The floored quotient gives the result y's sign: -7 and 3 give -7 - 3 * -3 = 2.
Working modulo(Working x, Working y, std::source_location where) {
  return x - y * floor_value(divide(x, y, where));
}

Working square_root(Working x, std::source_location where) {
  if (x < 0) error_stop(invalid_argument, where);
  return std::sqrt(x);
}

Working absolute(Working x) { return std::fabs(x); }

}  // namespace console
