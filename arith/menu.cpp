#include "arith/arith_program.hpp"

#include "console/stores.hpp"

namespace arith {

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
    console_.read_keys(1);
  }
}

float ArithProgram::show_menu() {
  console::Console& c = console_;
  c.clear_screen();
  c.hide_key_line();
  for (int row = 8; row <= 18; ++row) {
    c.locate(row, 10);
    c.print_text(c.char_text(186));
    c.end_line();
    c.locate(row, 70);
    c.print_text(c.char_text(186));
    c.end_line();
  }
  c.locate(7, 10);
  c.print_text(c.char_text(201));
  c.print_text(c.repeat_char(59, 205));
  c.print_text(c.char_text(187));
  c.end_line();
  c.locate(19, 10);
  c.print_text(c.char_text(200));
  c.print_text(c.repeat_char(59, 205));
  c.print_text(c.char_text(188));
  c.end_line();
  c.locate(19, 25);
  c.print_text(" pressione a tecla da sua opcao ");
  c.end_line();
  c.locate(7, 35);
  c.print_text(" ARITMETICA ");
  c.end_line();
  c.locate(10, 18);
  c.print_text("1.  Divisores primos de um inteiro");
  c.end_line();
  c.locate(12, 18);
  c.print_text("2.  M.D.C. e M.M.C. de dois inteiros");
  c.end_line();
  c.locate(14, 18);
  c.print_text("3.  M.D.C. e M.M.C. de varios inteiros");
  c.end_line();
  c.locate(16, 18);
  c.print_text("4.  Resolucao da congruencia ax ");
  c.print_text(c.char_text(240));
  c.print_text(" b ( mod c )");
  c.end_line();
  return console::store_single(c.text_value(c.read_keys(1)));
}

void run_arith(console::Console& console) { ArithProgram(console).main_loop(); }

}  // namespace arith
