#pragma once
#include <cstdint>
#include <source_location>

#include "console/numbers/working.hpp"

namespace console {

// Stores are the only roundings: to nearest, ties to even; out of range is error 6.
std::int32_t store_int32(Working value, std::source_location where = std::source_location::current());
std::int16_t store_int16(Working value, std::source_location where = std::source_location::current());
float store_single(Working value, std::source_location where = std::source_location::current());

// A counter's step, stored back like any assignment to it: error 6 out of range,
// at the caller's place.
inline void increment_int32(std::int32_t& counter, Working step = 1,
                            std::source_location where = std::source_location::current()) {
  counter = store_int32(Working(counter) + step, where);
}
inline void increment_single(float& counter, Working step = 1,
                             std::source_location where = std::source_location::current()) {
  counter = store_single(Working(counter) + step, where);
}

// x / y; a zero divisor (also 0/0) is error 11, a quotient too large for the working value error 6.
Working divide(Working x, Working y, std::source_location where = std::source_location::current());

// x - y*floor(x/y) in working precision; a zero y is error 11.
Working modulo(Working x, Working y, std::source_location where = std::source_location::current());

// Square root; a negative argument is error 5.
Working square_root(Working x, std::source_location where = std::source_location::current());

}  // namespace console
