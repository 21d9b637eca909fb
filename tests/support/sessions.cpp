/*
 * Builds the fixed list of runs in a stable order: the menu first, then the tagged session files
 * by file name, and a generated 30-term run last.
 */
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
    // The first turn adds "1\r29\r", the next "2\r28\r", the last "2\r0\r".
    keys += exponent == 29 ? '1' : '2';
    keys += '\r';
    keys += std::to_string(exponent);
    keys += '\r';
  }
  return keys;
}

}  // namespace

std::vector<Session> sessions() {
  std::vector<Session> all = {{"arith menu", "arith", arith::run_arith, "x"}};
  for (const Tagged& file : sessions_playing("bench")) {
    // Any program name other than arith runs eisentest.
    all.push_back({file.name, file.program, file.program == "arith" ? arith::run_arith : eisentest::run_eisentest,
                   file.keys});
  }
  all.push_back({"eisentest with 30 terms", "eisentest", eisentest::run_eisentest, thirty_terms()});
  return all;
}

}  // namespace bench
