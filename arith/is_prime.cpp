/*
 * Answers primality from remainders alone, one by 2 and then by odd divisors that end at the root,
 * as 25 does at 5.
 */
#include "arith/is_prime.hpp"

#include "console/numbers/stores.hpp"

namespace arith {

std::string is_prime(std::int32_t n) {
  using console::Working;
  if (console::modulo(Working(n), 2) == 0) return "nao";
  std::int32_t m = console::store_int32(console::square_root(Working(n)));
  for (std::int32_t k = 3; k <= m; console::increment_int32(k, 2)) {
    if (console::modulo(Working(n), Working(k)) == 0) return "nao";
  }
  return "sim";
}

}  // namespace arith
