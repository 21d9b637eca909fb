#pragma once
#include <limits>

namespace console {

// Every expression is evaluated in x86 80-bit extended precision.
using Working = long double;
static_assert(std::numeric_limits<Working>::digits == 64,
              "the working value needs the 64-bit significand of x86 extended precision");

}  // namespace console
