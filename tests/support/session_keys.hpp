#pragma once
#include <string>

namespace bench {

// Keys typed at the arith menu, shared by the byte and the time benchmarks.

// Tool 2 on two consecutive Fibonacci numbers (the longest Euclid chain in 32 bits),
// a key after the answer, and the menu's ending key.
inline std::string gcd_of_fibonacci_keys() { return "21836311903\r1134903170\r x"; }

// Tool 3 with 40 numbers of mixed sign and size whose lcm stays small; the run then
// waits for the key after the answer.
inline std::string forty_numbers_keys() {
  const char* numbers[] = {"12", "-18", "24", "36", "6", "-72", "8", "9", "4", "3"};
  std::string keys = "340\r";  // the menu key, then the count
  for (int i = 0; i < 40; ++i) {
    keys += numbers[i % 10];
    keys += '\r';
  }
  return keys;
}

}  // namespace bench
