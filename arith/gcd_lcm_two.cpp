#include <optional>
#include <source_location>
#include <utility>

#include "arith/arith_program.hpp"
#include "console/stores.hpp"
#include "console/table.hpp"

namespace arith {
namespace {

using console::Console;
using console::Working;
using IntTable = console::Table<std::int32_t>;

// The Euclidean chain of one run: quotients Q and remainders R from index 1,
// continuants X and Y from index 0. No 32-bit pair needs more than 44 steps.
struct EuclidTables {
  IntTable q{100}, r{100}, x{100}, y{100};
};

// The caller's line is the place of a fault, so each input reports its own.
std::int32_t read_magnitude(Console& c, int row, const char* prompt,
                            std::source_location where = std::source_location::current()) {
  c.locate(row, 20);
  c.input_line(prompt, false, false);
  std::int32_t value = console::store_int32(c.input_number(), where);
  return console::store_int32(console::absolute(Working(value)), where);
}

// Divides until the remainder is 0; returns the number of divisions and leaves the
// last divisor, the gcd, in b.
float run_euclid(EuclidTables& t, std::int32_t a, std::int32_t& b) {
  float i = 1;
  t.q.at(i) = console::store_int32(console::floor_value(console::divide(Working(a), Working(b))));
  t.r.at(i) = console::store_int32(Working(a) - Working(t.q.at(i)) * b);
  while (t.r.at(i) != 0) {
    a = b;
    b = t.r.at(i);
    console::increment_single(i);
    t.q.at(i) = console::store_int32(console::floor_value(console::divide(Working(a), Working(b))));
    t.r.at(i) = console::store_int32(Working(a) - Working(t.q.at(i)) * b);
  }
  return i;
}

void build_continuants(EuclidTables& t, float i) {
  t.x.at(0) = 1;
  t.x.at(1) = t.q.at(1);
  t.y.at(0) = 0;
  t.y.at(1) = 1;
  for (std::int32_t k = 2; Working(k) <= Working(i) - 1; console::increment_int32(k)) {
    t.x.at(k) = console::store_int32(Working(t.x.at(k - 1)) * t.q.at(k) + t.x.at(k - 2));
    t.y.at(k) = console::store_int32(Working(t.y.at(k - 1)) * t.q.at(k) + t.y.at(k - 2));
  }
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

void ArithProgram::gcd_lcm_two() {
  Console& c = console_;
  c.clear_screen();
  EuclidTables tables;
  std::int32_t a = read_magnitude(c, 11, "Valor do primeiro inteiro : ");
  std::int32_t a0 = a;
  std::int32_t b = read_magnitude(c, 13, "Valor do segundo inteiro : ");
  std::int32_t b0 = b;
  if (b > a) {
    std::swap(a, b);
    std::swap(a0, b0);
  }
  c.clear_screen();

  float i = run_euclid(tables, a, b);
  // Held exactly: a single-precision gcd above 2^24 would show a false mdc and
  // leave no sign pattern that reproduces it.
  Working g = b;
  print_pair_line(c, 10, "mdc(", a0, b0, g);
  print_pair_line(c, 12, "mmc(", a0, b0, console::divide(Working(b0) * a0, g));

  build_continuants(tables, i);
  if (i == 1) return;
  std::int32_t u = tables.y.at(Working(i) - 1);
  std::int32_t v = tables.x.at(Working(i) - 1);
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
