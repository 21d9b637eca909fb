#include <source_location>

#include "console/numbers/stores.hpp"
#include "eisentest/eisen_program.hpp"
#include "eisentest/integer_remainder.hpp"

namespace eisentest {

using console::Working;

namespace {

// Trial division by 2, 3, ... up to the root, whose bound is stored once as the loop
// starts. A fault stops at the caller's line.
bool has_divisor_to_root(Working n, std::source_location where = std::source_location::current()) {
  float root_bound = console::store_single(console::square_root(n, where), where);
  for (float d = 2; d <= root_bound; console::increment_single(d, 1, where)) {
    if (integer_remainder(n, d, where) == 0) return true;
  }
  return false;
}

}  // namespace

// Pass 1 tests p(x); pass 2 tests x^n p(1/x), whose coefficients are the same set
// with the leading and constant ones exchanged.
void EisenProgram::eisenstein_criterion() {
  pass_number_ = 1;
  coefficients_->at(last_index()) = console::store_single(console::abs_value(coefficients_->at(last_index())));
  for (;;) {
    Working constant_term = coefficients_->at(last_index());
    build_prime_list(constant_term);
    if (std::optional<float> prime = first_fitting_prime(constant_term)) {
      if (pass_number_ == 1) {
        show_direct_verdict(*prime);
      } else {
        show_reversed_verdict(*prime);
      }
      break;
    }
    if (pass_number_ != 1) {
      show_no_verdict();
      break;
    }
    reverse_polynomial();
  }
  console_.end_line();
  console_.end_line();
  console_.end_line();
  console_.end_program();
}

// Trial division: the prime divisors of c in increasing order; c itself when
// nothing up to its square root divides it (so 0 and 1 are listed as they are).
void EisenProgram::build_prime_list(Working constant_term) {
  prime_count_ = 0;
  if (!has_divisor_to_root(constant_term)) {
    add_prime(console::store_single(constant_term));
    return;
  }
  if (integer_remainder(constant_term, 2) == 0) add_prime(2);
  float half_bound = console::store_single(constant_term / 2);
  for (float i = 3; i <= half_bound; console::increment_single(i, 2)) {
    if (integer_remainder(constant_term, i) == 0 && !has_divisor_to_root(i)) add_prime(i);
  }
}

void EisenProgram::add_prime(float prime) {
  console::increment_single(prime_count_);
  prime_list_.at(prime_count_) = prime;
}

// Eisenstein's criterion for p: p divides every coefficient but the leading one, not
// the leading one, and p^2 does not divide the constant term.
std::optional<float> EisenProgram::first_fitting_prime(Working constant_term) {
  float count = prime_count_;
  for (float k = 1; k <= count; console::increment_single(k)) {
    float prime = prime_list_.at(k);
    float leading = coefficients_->at(1);
    if (integer_remainder(leading, prime) == 0) continue;
    Working square = Working(prime) * prime;
    if (console::modulo(constant_term, square) == 0) continue;
    if (!middle_coefficients_divisible(prime)) continue;
    return prime;
  }
  return std::nullopt;
}

bool EisenProgram::middle_coefficients_divisible(float prime) {
  float last_middle = console::store_single(Working(term_count_) - 1);
  for (float j = 2; j <= last_middle; console::increment_single(j)) {
    if (integer_remainder(coefficients_->at(j), prime) != 0) return false;
  }
  return true;
}

// x^n p(1/x) has the coefficients in reverse order; the middle ones are tested as a
// set, so only the two ends change places.
void EisenProgram::reverse_polynomial() {
  pass_number_ = 2;
  float leading = coefficients_->at(1);
  coefficients_->at(1) = coefficients_->at(last_index());
  coefficients_->at(last_index()) = leading;
  for (int i = 0; i <= 40; ++i) prime_list_.at(i) = 0;
}

// Every verdict opens alike: two rows down, then its arrow line from column 10.
void EisenProgram::open_verdict(std::string_view headline) {
  console_.end_line();
  console_.end_line();
  console_.print_spaces(9);
  console_.print_text(headline);
}

void EisenProgram::show_direct_verdict(float prime) {
  console::Console& c = console_;
  open_verdict("---------->  p(x) e' irredutivel sobre Q.");
  c.end_line();
  c.end_line();
  c.print_spaces(22);
  c.print_text("Podemos aplicar o Criterio de Eisenstein com o ");
  c.print_text("primo");
  c.print_number(console::abs_value(prime));
  c.end_line();
}

void EisenProgram::show_reversed_verdict(float prime) {
  console::Console& c = console_;
  open_verdict("----------> p(x) e' irredutivel sobre Q.");
  c.end_line();
  c.end_line();
  c.print_spaces(21);
  c.print_text("Podemos aplicar o Criterio de Eisenstein ao ");
  c.print_text("polinomio");
  c.end_line();
  c.print_spaces(21);
  c.print_text("(x^");
  c.print_number(exponents_->at(1));
  c.print_text(")p(1/x) com o primo");
  c.print_number(console::abs_value(prime));
  c.end_line();
}

void EisenProgram::show_no_verdict() {
  open_verdict("---------->  O Criterio de Eisenstein nao ");
  console_.print_text("se aplica neste caso");
  console_.end_line();
}

}  // namespace eisentest
