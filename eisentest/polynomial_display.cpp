#include "console/numbers/stores.hpp"
#include "eisentest/eisen_program.hpp"

namespace eisentest {

using console::Working;

// Every term but the constant is "(c)x ^e + "; the test works on absolute values
// from here on, so each shown coefficient is replaced by its magnitude.
void EisenProgram::show_polynomial() {
  console::Console& c = console_;
  c.clear_screen();
  c.print_line_at(5, 10, "Polinomio:");
  c.locate(7, 10);
  c.print_text("p(x) = ");

  float last_shown = console::store_single(Working(term_count_) - 1);
  for (float i = 1; i <= last_shown; console::increment_single(i)) {
    c.print_text("(");
    c.print_number(coefficients_->at(i));
    c.print_text(")x ^");
    c.print_number(exponents_->at(i));
    c.print_text(" + ");
    coefficients_->at(i) = console::store_single(console::abs_value(coefficients_->at(i)));
  }
  c.print_text("(");
  c.print_number(coefficients_->at(last_index()));
  c.print_text(")");
  c.end_line();
}

}  // namespace eisentest
