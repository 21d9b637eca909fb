#include "benchmark/sessions.hpp"

#include "arith/arith_program.hpp"
#include "eisentest/eisen_program.hpp"

namespace bench {
namespace {

// Tool 3 with 40 numbers of mixed sign and size whose lcm stays small.
std::string forty_numbers() {
  const char* numbers[] = {"12", "-18", "24", "36", "6", "-72", "8", "9", "4", "3"};
  std::string keys = "340\r";  // the menu key, then the count
  for (int i = 0; i < 40; ++i) {
    keys += numbers[i % 10];
    keys += '\r';
  }
  return keys;
}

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
      {"arith menu", "arith", arith::run_arith, "x", 762, 0},
      {"menu, tool 2 with 1836311903 and 1134903170, key, menu", "arith", arith::run_arith,
       "21836311903\r1134903170\r x", 762, 1077},
      {"tool 3 with 40 numbers", "arith", arith::run_arith, forty_numbers(), 762, 1347},
      {"eisentest with 30 terms", "eisentest", eisentest::run_eisentest, thirty_terms(), 604, 3006},
  };
}

}  // namespace bench
