#include <algorithm>
#include <optional>
#include <source_location>

#include "arith/arith_program.hpp"
#include "arith/euclid_chain.hpp"
#include "console/numbers/stores.hpp"

namespace arith {
namespace {

using console::Console;
using console::Working;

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

bool is_whole(Working v) { return console::floor_integer(v) == v; }

bool entries_rejected(const Entry& a, const Entry& b, const Entry& c) {
  if (!is_whole(a.typed) || !is_whole(b.typed) || !is_whole(c.typed)) return true;
  return c.stored < 0 || a.stored == 0 || b.stored == 0 || c.stored == 0;
}

void show_rejection(Console& c) {
  c.clear_screen();
  c.print_line_at(12, 25, "> a, b e c devem ser inteiros nao-nulos");
  c.print_line_at(14, 25, "> o valor de c deve ser positivo");
  c.print_line_at(16, 25, "> comece novamente!");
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

// The solutions are one class modulo c0/d; x0 + c0*t would list only one of the d
// classes modulo c0 that solve the congruence.
void show_solution(Console& c, std::int32_t a0, std::int32_t b, std::int32_t c0, std::int32_t x0, Working d) {
  c.print_line_at(7, 20, "Congruencia : ");
  c.locate(9, 25);
  print_congruence(c, a0, b, c0);
  c.end_line();
  c.print_line_at(12, 20, "Solucao geral : ");
  c.locate(14, 25);
  c.print_text("x = ");
  c.print_number(x0);
  c.print_text(" + ");
  c.print_number(console::divide(Working(c0), d));
  c.print_text("t");
  c.end_line();
  c.print_line_at(16, 25, "( t e' um inteiro qualquer )");
}

}  // namespace

// a*x = b (mod c) is solvable exactly when d = gcd(a, c) divides b; then x0 = b*w/d,
// with a*w = d (mod c) taken from Euclid's chain.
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
    EuclidChain chain;
    chain.divide_out(std::max(a0, c0), std::min(a0, c0));
    // Held exactly: a single-precision gcd above 2^24 would call a solvable
    // congruence unsolvable and leave no row of the multiplier table matching.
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
    chain.build_continuants();
    float n = chain.divisions();
    std::int32_t m = chain.y(Working(n) - 1);
    std::int32_t u = chain.x(Working(n) - 1);
    // a0*w + c0*y = d, so a0*w = d (mod c0).
    if (std::optional<Combination> found = find_combination(a0, c0, m, u, d)) w_ = found->s;
  }
  // Not reduced modulo c0: it may be negative or above the modulus.
  std::int32_t x0 = console::store_int32(console::divide(Working(b) * w_, d));
  show_solution(c, a0, b, c0, x0, d);
}

}  // namespace arith
