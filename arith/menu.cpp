/*
 * Draws the framed menu, reads one key and runs the tool it picks, round after round until another
 * choice ends the program. One ArithProgram serves the whole run, so the values it holds carry
 * over from tool to tool.
 */
#include "arith/arith_program.hpp"

#include "console/numbers/stores.hpp"

namespace arith {
namespace {

// The top or bottom of the menu frame: a double rule between its two corners.
void print_frame_rule(console::Console& c, int row, int left_corner, int right_corner) {
  c.locate(row, 10);
  c.print_text(c.char_text(left_corner));
  // From a left corner at column 10, 59 rule characters put the right corner at column 70, in line
  // with the frame's sides.
  c.print_text(c.repeat_char(59, 205));
  c.print_text(c.char_text(right_corner));
  c.end_line();
}

}  // namespace

void ArithProgram::main_loop() {
  for (;;) {
    float choice = show_menu();
    if (choice == 1) {
      prime_divisors();
    } else if (choice == 2) {
      gcd_lcm_two();
    } else if (choice == 3) {
      gcd_lcm_many();
    } else if (choice == 4) {
      solve_congruence();
    } else {
      console_.end_program();
    }
    // A key is read before the next round because show_menu begins by clearing the tool's output.
    console_.read_keys(1);
  }
}

float ArithProgram::show_menu() {
  console::Console& c = console_;
  c.clear_screen();
  c.hide_key_line();
  for (int row = 8; row <= 18; ++row) {
    c.print_line_at(row, 10, c.char_text(186));
    c.print_line_at(row, 70, c.char_text(186));
  }
  print_frame_rule(c, 7, 201, 187);
  print_frame_rule(c, 19, 200, 188);
  // Both titles overwrite part of the rules, so they must be printed after them.
  c.print_line_at(19, 25, " pressione a tecla da sua opcao ");
  c.print_line_at(7, 35, " ARITMETICA ");
  c.print_line_at(10, 18, "1.  Divisores primos de um inteiro");
  c.print_line_at(12, 18, "2.  M.D.C. e M.M.C. de dois inteiros");
  c.print_line_at(14, 18, "3.  M.D.C. e M.M.C. de varios inteiros");
  c.locate(16, 18);
  c.print_text("4.  Resolucao da congruencia ax ");
  c.print_text(c.char_text(240));
  c.print_text(" b ( mod c )");
  c.end_line();
  return console::store_single(c.text_value(c.read_keys(1)));
}

void run_arith(console::Console& console) { ArithProgram(console).main_loop(); }

}  // namespace arith
