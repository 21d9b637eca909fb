#include <source_location>
#include <utility>

#include "arith/arith_program.hpp"
#include "console/numbers/stores.hpp"
#include "console/core/table.hpp"

namespace arith {
namespace {

using console::Console;
using console::Working;
using NumberList = console::Table<float>;

void read_numbers(Console& c, NumberList& list, std::int32_t count) {
  c.end_line();
  c.end_line();
  c.print_text("Forneca cada um dos numeros : ");
  c.end_line();
  for (std::int32_t i = 1; i <= count; console::increment_int32(i)) {
    c.end_line();
    c.print_spaces(30);
    c.input_line("", false, false);
    list.at(i) = console::store_single(c.input_number());
  }
}

// Shows each number as typed, then keeps only its magnitude for both passes.
void show_numbers(Console& c, NumberList& list, std::int32_t count) {
  c.clear_screen();
  c.print_line_at(10, 1, "Numeros : ");
  c.end_line();
  c.end_line();
  for (std::int32_t i = 1; i <= count; console::increment_int32(i)) {
    c.print_number(list.at(i));
    c.print_text("   ");
    list.at(i) = console::store_single(console::abs_value(list.at(i)));
  }
  c.end_line();
  c.end_line();
}

// The caller's line is the place of a fault, so each step reports its own.
std::int32_t remainder_of(std::int32_t m, std::int32_t x, std::source_location where = std::source_location::current()) {
  return console::store_int32(Working(m) - console::floor_integer(console::divide(Working(m), Working(x), where)) * x, where);
}

// The gcd folded from the left, each pair by Euclid's algorithm with the larger
// first; a 0 is neutral.
float fold_gcd(const NumberList& list, std::int32_t count) {
  float g = 0;
  std::int32_t m = console::store_int32(list.at(1));
  for (std::int32_t i = 2; i <= count; console::increment_int32(i)) {
    std::int32_t x = console::store_int32(list.at(i));
    if (m == 0 || x == 0) {
      g = console::store_single(Working(m) + x);
    } else {
      if (x > m) std::swap(m, x);
      for (;;) {
        std::int32_t q = console::store_int32(console::floor_integer(console::divide(Working(m), Working(x))));
        std::int32_t r = console::store_int32(Working(m) - Working(q) * x);
        if (r == 0) {
          g = console::store_single(x);
          break;
        }
        m = x;
        x = r;
      }
    }
    m = console::store_int32(g);
  }
  return g;
}

// The lcm folded from the left, each pair as s*p / gcd, the gcd by repeated remainders.
// No rule for a 0 past the first place: dividing by it is the error stop. The
// multiple so far is held exactly, since a single-precision one above 2^24 would
// show a false result; it still has to fit 32 bits before the next number.
Working fold_lcm(const NumberList& list, std::int32_t count) {
  float k = 2;
  std::int32_t m = console::store_int32(list.at(1));
  std::int32_t x = console::store_int32(list.at(2));
  std::int32_t p = m;
  std::int32_t s = x;
  std::int32_t r = remainder_of(m, x);
  Working l = 0;
  while (Working(k) <= count) {
    while (r != 0) {
      m = x;
      x = r;
      r = remainder_of(m, x);
    }
    float pair_gcd = console::store_single(x);
    l = console::divide(Working(s) * p, pair_gcd);
    console::increment_single(k);
    if (Working(k) > count) break;
    m = console::store_int32(l);
    p = m;
    x = console::store_int32(list.at(k));
    s = x;
    r = remainder_of(m, x);
  }
  return l;
}

}  // namespace

void ArithProgram::gcd_lcm_many() {
  Console& c = console_;
  c.clear_screen();
  c.input_line("Quantidade de numeros : ", false, false);
  std::int32_t count = console::store_int32(c.input_number());
  if (count < 2) return;
  NumberList list(count);
  read_numbers(c, list, count);
  show_numbers(c, list, count);

  float g = fold_gcd(list, count);
  c.end_line();
  c.print_text("Maximo divisor comum = ");
  c.print_number(g);
  c.end_line();

  Working l = fold_lcm(list, count);
  c.end_line();
  c.print_text("Minimo multiplo comum = ");
  c.print_number(l);
  c.end_line();
}

}  // namespace arith
