#pragma once

#include "console/console.hpp"
#include "console/table.hpp"

namespace eisentest {

// One straight run: title, entry, display, test. The phases share the polynomial.
class EisenProgram {
 public:
  explicit EisenProgram(console::Console& console) : console_(console) {}

  [[noreturn]] void run();

  void show_title();
  void read_polynomial();
  void show_polynomial();
  [[noreturn]] void eisenstein_test();

 private:
  console::Console& console_;
  float term_count_ = 0;
  console::Table<float>* coefficients_ = nullptr;
  console::Table<float>* exponents_ = nullptr;
};

void run_eisentest(console::Console& console);

}  // namespace eisentest
