#pragma once
#include <cstdint>
#include <source_location>

#include "console/table.hpp"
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

}  // namespace arith
