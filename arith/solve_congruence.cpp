#include <algorithm>
#include <optional>
#include <source_location>

#include "arith/arith_program.hpp"
#include "console/stores.hpp"
#include "console/table.hpp"

namespace arith {
namespace {

using console::Console;
using console::Working;
using IntTable = console::Table<std::int32_t>;

struct Entry {
  Working typed;  // the whole-number test looks at the value before it is stored
  std::int32_t stored;
};

// The caller's line is the place of a fault, so each entry reports its own.
Entry read_entry(Console& c, int row, const char* prompt, std::source_location where = std::source_location::current()) {
  c.locate(row, 25);
  c.input_line(prompt, false, false);
  Working typed = c.input_number();
  return Entry{typed, console::store_int32(typed, where)};
}

bool is_whole(Working v) { return console::floor_value(v) == v; }

bool entries_rejected(const Entry& a, const Entry& b, const Entry& c) {
  if (!is_whole(a.typed) || !is_whole(b.typed) || !is_whole(c.typed)) return true;
  return c.stored < 0 || a.stored == 0 || b.stored == 0 || c.stored == 0;
}

void show_rejection(Console& c) {
  c.clear_screen();
  c.locate(12, 25);
  c.print_text("> a, b e c devem ser inteiros nao-nulos");
  c.end_line();
  c.locate(14, 25);
  c.print_text("> o valor de c deve ser positivo");
  c.end_line();
  c.locate(16, 25);
  c.print_text("> comece novamente!");
  c.end_line();
}

void print_congruence(Console& c, std::int32_t a0, std::int32_t b, std::int32_t c0) {
  c.print_number(a0);
  c.print_text("x ");
  c.print_text(Console::char_text(240));
  c.print_number(b);
  c.print_text("( mod");
  c.print_number(c0);
  c.print_text(")");
}

// Euclid's chain on a0 and c0 with its quotients and remainders (from index 1)
// and the convergents U/V (from index 0). No 32-bit pair needs more than 44 steps.
class ConvergentChain {
 public:
  ConvergentChain(std::int32_t a0, std::int32_t c0) {
    std::int32_t r0 = std::max(a0, c0);
    std::int32_t r1 = std::min(a0, c0);
    divide_step(r0, r1);
    while (r_.at(n_) != 0) {
      r0 = r1;
      r1 = r_.at(n_);
      console::increment_single(n_);
      divide_step(r0, r1);
    }
    gcd_ = r1;
  }

  Working gcd() const { return gcd_; }

  // A w with a0*w + c0*y = d; the next-to-last convergent always gives one.
  std::optional<std::int32_t> multiplier(std::int32_t a0, std::int32_t c0) {
    build_convergents();
    std::int32_t m = v_.at(Working(n_) - 1);
    std::int32_t u = u_.at(Working(n_) - 1);
    Working wm = m, wu = u, d = gcd_;
    if (Working(a0) * wm + Working(c0) * wu == d) return m;
    if (-wm * a0 + Working(c0) * wu == d) return console::store_int32(-wm);
    if (Working(a0) * wm - Working(c0) * wu == d) return m;
    if (-wm * a0 - Working(c0) * wu == d) return console::store_int32(-wm);
    if (Working(a0) * wu + Working(c0) * wm == d) return u;
    if (-wu * a0 + Working(c0) * wm == d) return console::store_int32(-wu);
    if (Working(a0) * wu - Working(c0) * wm == d) return u;
    if (-wu * a0 - Working(c0) * wm == d) return console::store_int32(-wu);
    return std::nullopt;
  }

 private:
  void divide_step(std::int32_t r0, std::int32_t r1) {
    q_.at(n_) = console::store_int32(console::floor_value(console::divide(Working(r0), Working(r1))));
    r_.at(n_) = console::store_int32(Working(r0) - Working(q_.at(n_)) * r1);
  }

  void build_convergents() {
    u_.at(0) = 1;
    u_.at(1) = q_.at(1);
    v_.at(0) = 0;
    v_.at(1) = 1;
    for (std::int32_t i = 2; Working(i) <= Working(n_) - 1; console::increment_int32(i)) {
      u_.at(i) = console::store_int32(Working(u_.at(i - 1)) * q_.at(i) + u_.at(i - 2));
      v_.at(i) = console::store_int32(Working(v_.at(i - 1)) * q_.at(i) + v_.at(i - 2));
    }
  }

  IntTable q_{100}, r_{100}, u_{100}, v_{100};
  float n_ = 1;
  // Held exactly: a single-precision gcd above 2^24 would call a solvable
  // congruence unsolvable and leave no row of the multiplier table matching.
  Working gcd_ = 0;
};

// The solutions are one class modulo c0/d; x0 + c0*t would list only one of the d
// classes modulo c0 that solve the congruence.
void show_solution(Console& c, std::int32_t a0, std::int32_t b, std::int32_t c0, std::int32_t x0, Working d) {
  c.locate(7, 20);
  c.print_text("Congruencia : ");
  c.end_line();
  c.locate(9, 25);
  print_congruence(c, a0, b, c0);
  c.end_line();
  c.locate(12, 20);
  c.print_text("Solucao geral : ");
  c.end_line();
  c.locate(14, 25);
  c.print_text("x = ");
  c.print_number(x0);
  c.print_text(" + ");
  c.print_number(console::divide(Working(c0), d));
  c.print_text("t");
  c.end_line();
  c.locate(16, 25);
  c.print_text("( t e' um inteiro qualquer )");
  c.end_line();
}

}  // namespace

void ArithProgram::solve_congruence() {
  Console& c = console_;
  c.clear_screen();
  c.locate(10, 20);
  c.print_text("Resolucao da congruencia ax ");
  c.print_text(Console::char_text(240));
  c.print_text(" b ( mod c)");
  c.end_line();
  Entry entry_a = read_entry(c, 14, "Forneca o valor de a : ");
  Entry entry_b = read_entry(c, 16, "Forneca o valor de b : ");
  Entry entry_c = read_entry(c, 18, "Forneca o valor de c : ");
  if (entries_rejected(entry_a, entry_b, entry_c)) {
    show_rejection(c);
    return;
  }
  std::int32_t a0 = entry_a.stored;
  std::int32_t b = entry_b.stored;
  if (a0 < 0) {
    a0 = console::store_int32(-Working(a0));
    b = console::store_int32(-Working(b));
  }
  std::int32_t c0 = entry_c.stored;
  c.clear_screen();

  Working d = 0;
  {
    ConvergentChain chain(a0, c0);
    d = chain.gcd();
    if (console::modulo(Working(b), d) != 0) {
      c.clear_screen();
      c.locate(12, 15);
      c.print_text("A congruencia ");
      print_congruence(c, a0, b, c0);
      c.print_text(" nao tem solucao");
      c.end_line();
      return;
    }
    if (std::optional<std::int32_t> found = chain.multiplier(a0, c0)) w_ = *found;
  }
  // Not reduced modulo c0: it may be negative or above the modulus.
  std::int32_t x0 = console::store_int32(console::divide(Working(b) * w_, d));
  show_solution(c, a0, b, c0, x0, d);
}

}  // namespace arith
