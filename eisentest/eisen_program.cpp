/*
 * Runs the phases in a fixed order, since each needs the polynomial left by the one before, and
 * draws the title.
 */
#include "eisentest/eisen_program.hpp"

namespace eisentest {

void EisenProgram::run() {
  show_title();
  read_polynomial();
  show_polynomial();
  eisenstein_criterion();
}

void EisenProgram::show_title() {
  console::Console& c = console_;
  constexpr int shade = 176;
  c.clear_screen();
  c.hide_key_line();
  c.print_line_at(9, 10, c.repeat_char(60, shade));
  c.print_line_at(15, 10, c.repeat_char(60, shade));
  for (int row = 10; row <= 14; ++row) {
    // The bars span columns 10 to 69, so the right edge starts at 68.
    c.print_line_at(row, 10, c.repeat_char(2, shade));
    c.print_line_at(row, 68, c.repeat_char(2, shade));
  }
  c.print_line_at(12, 28, "CRITERIO DE EISENSTEIN");
  c.read_keys(1);
}

void run_eisentest(console::Console& console) { EisenProgram(console).run(); }

}  // namespace eisentest
