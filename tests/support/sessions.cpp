#include "tests/support/sessions.hpp"

#include "arith/arith_program.hpp"
#include "eisentest/eisen_program.hpp"
#include "tests/support/session_keys.hpp"

namespace bench {
namespace {

// x^29 + 2x^28 + ... + 2: Eisenstein with p = 2.
std::string thirty_terms() {
  std::string keys = "k30\r";
  for (int exponent = 29; exponent >= 0; --exponent) {
    keys += exponent == 29 ? '1' : '2';
    keys += '\r';
    keys += std::to_string(exponent);
    keys += '\r';
  }
  return keys;
}

}  // namespace

std::vector<Session> sessions() {
  return {
      {"arith menu", "arith", arith::run_arith, "x"},
      {"menu, tool 2 with 1836311903 and 1134903170, key, menu", "arith", arith::run_arith,
       session_keys("arith-gcd-of-fibonacci")},
      {"tool 3 with 40 numbers", "arith", arith::run_arith, session_keys("arith-forty-numbers")},
      {"eisentest with 30 terms", "eisentest", eisentest::run_eisentest, thirty_terms()},
  };
}

}  // namespace bench
