/*
 * Takes a remainder on operands first narrowed to 16 bits, stopping at the caller's line on
 * failure.
 */
#include "eisentest/integer_remainder.hpp"

#include <cstdint>

#include "console/numbers/run_error.hpp"
#include "console/numbers/stores.hpp"

namespace eisentest {

console::Working integer_remainder(console::Working a, console::Working b, std::source_location where) {
  std::int16_t dividend = console::store_int16(a, where);
  std::int16_t divisor = console::store_int16(b, where);
  // Tested after rounding, so a divisor of 0.3 also stops here.
  if (divisor == 0) console::error_stop(console::division_by_zero, where);
  // Computed in int, where -32768 % -1 is simply 0.
  int remainder = int{dividend} % int{divisor};
  return remainder;
}

}  // namespace eisentest
