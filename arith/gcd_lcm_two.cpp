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
  return console::store_int32(console::absolute(Working(value)), where);
}

struct Coefficients {
  std::int32_t s, t;
};

// The eight sign and role patterns, in order; the first whose value is g gives the
// coefficients. With g exact, pattern 2 or 3 always matches.
std::optional<Coefficients> match_combination(std::int32_t a0, std::int32_t b0, std::int32_t u, std::int32_t v,
                                              Working g) {
  Working wu = u, wv = v;
  if (Working(a0) * wu + Working(b0) * wv == g) return Coefficients{u, v};
  if ((-wu) * a0 + Working(b0) * wv == g) return Coefficients{console::store_int32(-wu), v};
  if (Working(a0) * wu - Working(b0) * wv == g) return Coefficients{u, console::store_int32(-wv)};
  if ((-wu) * a0 - Working(b0) * wv == g) return Coefficients{console::store_int32(-wu), console::store_int32(-wv)};
  if (Working(a0) * wv + Working(b0) * wu == g) return Coefficients{v, u};
  if ((-wv) * a0 + Working(b0) * wu == g) return Coefficients{console::store_int32(-wv), u};
  if (Working(a0) * wv - Working(b0) * wu == g) return Coefficients{v, console::store_int32(-wu)};
  if ((-wv) * a0 - Working(b0) * wu == g) return Coefficients{console::store_int32(-wv), console::store_int32(-wu)};
  return std::nullopt;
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
  if (std::optional<Coefficients> found = match_combination(a0, b0, u, v, g)) {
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
