/*
 * Asks for the number of terms, then for a coefficient and an exponent per term, filling the
 * tables that the later phases use. A fractional coefficient or a nonzero last exponent ends the
 * program here.
 */
#include "console/numbers/stores.hpp"
#include "eisentest/eisen_program.hpp"

namespace eisentest {

using console::Working;

void EisenProgram::read_polynomial() {
  console::Console& c = console_;
  c.clear_screen();
  c.locate(13, 18);
  c.input_line("Quantidade de termos nao nulos do polinomio", true, false);
  term_count_ = console::store_single(c.input_number());

  c.clear_screen();
  // The tables can be made only once the count is known; later phases dereference them unchecked,
  // so this must run first.
  coefficients_ = console::Table<float>(last_index());
  exponents_ = console::Table<float>(last_index());

  c.print_text("      Forneca o coeficiente de cada termo e o respectivo expoente ");
  c.print_text("de 'x'");
  c.end_line();
  c.end_line();
  c.print_text("                  (potencias de 'x' em ordem decrescente)");
  c.end_line();
  c.end_line();
  c.end_line();

  for (float i = 1; i <= term_count_; console::increment_single(i)) {
    c.print_spaces(18);
    c.print_text("Termo");
    c.print_number(i);
    c.print_text(":");
    c.end_line();

    c.print_spaces(28);
    c.input_line("coeficiente", true, false);
    float coefficient = console::store_single(c.input_number());
    coefficients_->at(i) = coefficient;
    // An integer equals its own floor; 2.5 has floor 2 and ends the program.
    if (console::floor_integer(coefficients_->at(i)) != coefficients_->at(i)) c.end_program();

    c.print_spaces(28);
    c.input_line("expoente", true, false);
    float exponent = console::store_single(c.input_number());
    exponents_->at(i) = exponent;
    c.end_line();
  }

  // A last term that is not the constant means x divides the polynomial.
  if (exponents_->at(last_index()) != 0) show_root_zero();
}

// Does not return, so the display and the test never see such a polynomial.
void EisenProgram::show_root_zero() {
  console::Console& c = console_;
  c.clear_screen();
  c.print_line_at(12, 30, "0 e' raiz");
  c.end_program();
}

}  // namespace eisentest
