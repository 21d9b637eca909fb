#pragma once
#include <optional>
#include <string_view>

#include "console/core/console.hpp"
#include "console/core/table.hpp"
#include "console/numbers/working.hpp"

namespace eisentest {

// One straight run: title, entry, display, test. The phases share the polynomial:
// element i of both arrays is term i (from 1), the constant term sits at index R,
// the 16-bit rounding of term_count.
class EisenProgram {
 public:
  explicit EisenProgram(console::Console& console) : console_(console) {}

  [[noreturn]] void run();

  void show_title();
  void read_polynomial();
  void show_polynomial();
  [[noreturn]] void eisenstein_criterion();

 private:
  [[noreturn]] void show_root_zero();
  void build_prime_list(console::Working constant_term);
  void add_prime(float prime);
  std::optional<float> first_fitting_prime(console::Working constant_term);
  bool middle_coefficients_divisible(float prime);
  void reverse_polynomial();
  void open_verdict(std::string_view headline);
  void show_direct_verdict(float prime);
  void show_reversed_verdict(float prime);
  void show_no_verdict();

  // The index of the constant term: term_count itself, rounded at every access.
  console::Working last_index() const { return term_count_; }

  console::Console& console_;
  float term_count_ = 0;
  std::optional<console::Table<float>> coefficients_;
  std::optional<console::Table<float>> exponents_;

  float pass_number_ = 1;
  console::Table<float> prime_list_{console::Working(40)};
  float prime_count_ = 0;
};

void run_eisentest(console::Console& console);

}  // namespace eisentest
