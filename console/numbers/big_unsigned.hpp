#pragma once
#include <cstdint>
#include <vector>

#include "console/numbers/working.hpp"

namespace console {

// Unsigned integer of any size: just enough arithmetic to turn working values into
// decimal digits, and powers of ten into working values, without any rounding error.
class BigUnsigned {
 public:
  BigUnsigned() = default;
  explicit BigUnsigned(std::uint64_t value);

  void multiply_small(std::uint32_t factor);
  void multiply_by_power(std::uint32_t base, unsigned exponent);
  void shift_left(unsigned bits);
  void add(const BigUnsigned& other);
  void subtract(const BigUnsigned& smaller);  // requires smaller <= *this
  BigUnsigned times(std::uint64_t factor) const;

  unsigned bit_length() const;
  bool bit(unsigned index) const;
  bool any_bit_below(unsigned index) const;
  // The 64 bits from the highest set bit down, left-aligned when shorter.
  std::uint64_t leading_bits() const;

  friend int compare(const BigUnsigned& a, const BigUnsigned& b);

 private:
  void trim();
  std::vector<std::uint32_t> limbs_;  // least significant first, no zero limb on top
};

struct BigDivision {
  std::uint64_t quotient;
  BigUnsigned remainder;
};

// Division whose quotient is known to stay below 2^62.
BigDivision divide_small_quotient(const BigUnsigned& numerator, const BigUnsigned& denominator);

// The working value nearest to `value`, ties to even; `value` must fit the working range.
Working nearest_working(const BigUnsigned& value);

}  // namespace console
