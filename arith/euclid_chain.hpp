#pragma once
#include <cstdint>
#include <optional>
#include <source_location>

#include "console/core/table.hpp"
#include "console/numbers/working.hpp"

namespace arith {

// Euclid's algorithm with every step kept, for the tools that write the gcd as a
// combination of their two numbers: quotients Q and remainders R from index 1,
// continuants X and Y from index 0, in four tables of 101 entries that live as long
// as the chain. No 32-bit pair needs more than 44 divisions. A fault stops at the
// caller's line, the tool's step.
class EuclidChain {
 public:
  explicit EuclidChain(std::source_location where = std::source_location::current());

  void divide_out(std::int32_t larger, std::int32_t smaller,
                  std::source_location where = std::source_location::current());
  void build_continuants(std::source_location where = std::source_location::current());

  // The number of divisions, the last one with remainder 0.
  float divisions() const { return divisions_; }
  // The last divisor.
  std::int32_t gcd() const { return gcd_; }

  std::int32_t x(console::Working k, std::source_location where = std::source_location::current()) const {
    return x_.at(k, where);
  }
  std::int32_t y(console::Working k, std::source_location where = std::source_location::current()) const {
    return y_.at(k, where);
  }

 private:
  void divide_step(std::int32_t dividend, std::int32_t divisor, std::source_location where);

  console::Table<std::int32_t> q_, r_, x_, y_;
  float divisions_ = 1;
  std::int32_t gcd_ = 0;
};

// s and t with s*a + t*b = g, from the chain's last continuants u = Y(n-1) and
// v = X(n-1), which give g up to the signs and the order of the two: the first of the
// eight sign and role patterns that gives exactly g. With g the gcd of a and b one
// always does, since r0*u - r1*v = +-g for the larger r0 and the smaller r1.
struct Combination {
  std::int32_t s, t;
};

std::optional<Combination> find_combination(std::int32_t a, std::int32_t b, std::int32_t u, std::int32_t v,
                                            console::Working g,
                                            std::source_location where = std::source_location::current());

}  // namespace arith
