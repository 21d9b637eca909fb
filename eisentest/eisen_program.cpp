#include "eisentest/eisen_program.hpp"

namespace eisentest {

void EisenProgram::run() {
  show_title();
  read_polynomial();
  show_polynomial();
  eisenstein_test();
}

void EisenProgram::show_title() {
  console::Console& c = console_;
  constexpr int shade = 176;
  c.clear_screen();
  c.hide_key_line();
  c.locate(9, 10);
  c.print_text(c.repeat_char(60, shade));
  c.end_line();
  c.locate(15, 10);
  c.print_text(c.repeat_char(60, shade));
  c.end_line();
  for (int row = 10; row <= 14; ++row) {
    c.locate(row, 10);
    c.print_text(c.repeat_char(2, shade));
    c.end_line();
    c.locate(row, 68);
    c.print_text(c.repeat_char(2, shade));
    c.end_line();
  }
  c.locate(12, 28);
  c.print_text("CRITERIO DE EISENSTEIN");
  c.end_line();
  c.read_keys(1);
}

void run_eisentest(console::Console& console) { EisenProgram(console).run(); }

}  // namespace eisentest
