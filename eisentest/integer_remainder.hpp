#pragma once
#include <source_location>

#include "console/numbers/working.hpp"

namespace eisentest {

// a mod b on 16-bit integers: both operands rounded to 16 bits (error 6 outside),
// a zero divisor is error 11, the quotient truncates toward zero.
console::Working integer_remainder(console::Working a, console::Working b,
                                   std::source_location where = std::source_location::current());

}  // namespace eisentest
