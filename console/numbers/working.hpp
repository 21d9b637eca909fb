#pragma once
#include <cfloat>

#include "console/numbers/soft_extended.hpp"

// Which working value a build uses: the hardware's where long double is the x86
// extended format, else the software one (the build sets it; see ARITH_SOFT_WORKING).
#ifndef ARITH_SOFT_WORKING
#if LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__))
#define ARITH_SOFT_WORKING 0
#else
#define ARITH_SOFT_WORKING 1
#endif
#endif

#if !ARITH_SOFT_WORKING
#if LDBL_MANT_DIG != 64 || !(defined(__x86_64__) || defined(__i386__))
#error "the hardware working value needs x86 extended precision; configure with -DARITH_SOFT_WORKING=ON"
#endif
#include <cmath>
#endif

namespace console {

// Every expression is evaluated in x86 80-bit extended precision. Code reads the
// same with either type: operators, casts, and the functions below.
#if ARITH_SOFT_WORKING
using Working = SoftExtended;
#else
using Working = long double;

inline bool is_finite(long double x) { return std::isfinite(x); }
inline bool is_nan(long double x) { return std::isnan(x); }
inline bool is_infinite(long double x) { return std::isinf(x); }
inline bool sign_bit(long double x) { return std::signbit(x); }
inline long double abs_value(long double x) { return std::fabs(x); }
inline long double floor_integer(long double x) { return std::floor(x); }
// nearbyint follows the rounding mode, which these programs never leave at anything
// but to nearest even.
inline long double nearest_integer(long double x) { return std::nearbyint(x); }
inline long double sqrt_value(long double x) { return std::sqrt(x); }
inline long double scale_by_two(long double x, int power) { return std::ldexp(x, power); }
inline long double split_fraction(long double x, int* exponent) { return std::frexp(x, exponent); }
inline long double next_toward(long double from, long double to) { return std::nextafter(from, to); }
inline ExtendedBits bits_of(long double x) { return SoftExtended(x).bits(); }  // the same bytes
#endif

// The value with these fields, in whichever type Working is.
inline Working working_from_bits(ExtendedBits bits) {
#if ARITH_SOFT_WORKING
  return SoftExtended::from_bits(bits);
#else
  return static_cast<long double>(SoftExtended::from_bits(bits));  // the same bytes
#endif
}

}  // namespace console
