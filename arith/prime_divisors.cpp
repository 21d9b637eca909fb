#include "arith/arith_program.hpp"
#include "arith/is_prime.hpp"
#include "console/numbers/stores.hpp"

namespace arith {
namespace {

using console::Console;
using console::Working;

bool is_prime_single(float n) { return is_prime(console::store_int32(Working(n))) == "sim"; }

// N is odd and composite: its smallest divisor that is_prime accepts, which is its
// smallest prime factor and never above L.
std::int32_t smallest_odd_factor(float n) {
  std::int32_t limit = console::store_int32(console::divide(Working(n), 2));
  for (std::int32_t d = 3; d <= limit; console::increment_int32(d, 2)) {
    if (console::modulo(Working(n), Working(d)) == 0 && is_prime(d) == "sim") return d;
  }
  return 0;  // never reached for an odd composite N
}

// Trial division: halve while even, then divide out the smallest odd prime factor
// until what is left is prime.
void print_factors(Console& c, float n) {
  while (console::modulo(Working(n), 2) == 0) {
    c.print_text("2  ");
    n = console::store_single(console::divide(Working(n), 2));
  }
  while (Working(n) > 1) {
    if (is_prime_single(n)) {
      c.print_number(n);
      c.end_line();
      n = 1;
    } else {
      std::int32_t d = smallest_odd_factor(n);
      c.print_number(d);
      n = console::store_single(console::divide(Working(n), Working(d)));
    }
  }
}

}  // namespace

void ArithProgram::prime_divisors() {
  Console& c = console_;
  c.clear_screen();
  c.locate(12, 30);
  c.input_line("Valor de N : ", false, false);
  float n = console::store_single(c.input_number());
  c.clear_screen();
  if (Working(n) <= 1 || console::floor_integer(n) != Working(n)) c.end_program();
  if (n == 2 || is_prime_single(n)) {
    c.locate(12, 30);
    c.print_number(n);
    c.print_text(" e' primo");
    c.end_line();
    return;
  }
  c.print_line_at(11, 1, Console::repeat_char(79, 196));
  c.locate(11, 26);
  c.print_text(" Divisores primos de ");
  c.print_number(n);
  c.end_line();
  c.locate(13, 10);
  print_factors(c, n);
  c.end_line();
  c.print_text(Console::repeat_char(79, 196));
  c.end_line();
}

}  // namespace arith
