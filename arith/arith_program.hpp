#pragma once
#include <cstdint>

#include "console/core/console.hpp"

namespace arith {

// The menu program. Its tools are plain procedures over the program-wide values
// below; s, t and w outlive a tool's run and are kept for the whole program run.
class ArithProgram {
 public:
  explicit ArithProgram(console::Console& console) : console_(console) {}

  [[noreturn]] void main_loop();
  float show_menu();

  void prime_divisors();
  void gcd_lcm_two();
  void gcd_lcm_many();
  void solve_congruence();

 private:
  console::Console& console_;
  std::int32_t s_ = 0;  // combination coefficients of the last matched gcd_lcm_two
  std::int32_t t_ = 0;
  std::int32_t w_ = 0;  // multiplier of the last solved congruence
};

// The whole program on a console, as main runs it.
void run_arith(console::Console& console);

}  // namespace arith
