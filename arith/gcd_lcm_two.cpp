#include <optional>
#include <source_location>
#include <utility>

#include "arith/arith_program.hpp"
#include "arith/euclid_chain.hpp"
#include "console/numbers/stores.hpp"

namespace arith {
namespace {

using console::Console;
using console::Working;

// The caller's line is the place of a fault, so each input reports its own.
std::int32_t read_magnitude(Console& c, int row, const char* prompt,
                            std::source_location where = std::source_location::current()) {
  c.locate(row, 20);
  c.input_line(prompt, false, false);
  std::int32_t value = console::store_int32(c.input_number(), where);
  return console::store_int32(console::abs_value(Working(value)), where);
}

void print_pair_line(Console& c, int row, const char* name, std::int32_t a0, std::int32_t b0, Working value) {
  c.locate(row, 20);
  c.print_text(name);
  c.print_number(a0);
  c.print_text(",");
  c.print_number(b0);
  c.print_text(") =");
  c.print_number(value);
  c.end_line();
}

}  // namespace

// Euclid's algorithm with its quotients kept; past one division, the last continuants
// give the gcd as s*a0 + t*b0 once the sign search has found their signs.
void ArithProgram::gcd_lcm_two() {
  Console& c = console_;
  c.clear_screen();
  EuclidChain chain;
  std::int32_t a = read_magnitude(c, 11, "Valor do primeiro inteiro : ");
  std::int32_t a0 = a;
  std::int32_t b = read_magnitude(c, 13, "Valor do segundo inteiro : ");
  std::int32_t b0 = b;
  if (b > a) {
    std::swap(a, b);
    std::swap(a0, b0);
  }
  c.clear_screen();

  chain.divide_out(a, b);
  float i = chain.divisions();
  // Held exactly: a single-precision gcd above 2^24 would show a false mdc and
  // leave no sign pattern that reproduces it.
  Working g = chain.gcd();
  print_pair_line(c, 10, "mdc(", a0, b0, g);
  print_pair_line(c, 12, "mmc(", a0, b0, console::divide(Working(b0) * a0, g));

  chain.build_continuants();
  if (i == 1) return;
  std::int32_t u = chain.y(Working(i) - 1);
  std::int32_t v = chain.x(Working(i) - 1);
  if (std::optional<Combination> found = find_combination(a0, b0, u, v, g)) {
    s_ = found->s;
    t_ = found->t;
  }

  c.locate(18, 20);
  c.print_number(g);
  c.print_text(" = (");
  c.print_number(s_);
  c.print_text(")(");
  c.print_number(a0);
  c.print_text(") + (");
  c.print_number(t_);
  c.print_text(")(");
  c.print_number(b0);
  c.print_text(")");
  c.end_line();
}

}  // namespace arith
