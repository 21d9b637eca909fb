#include "arith/euclid_chain.hpp"

#include "console/numbers/stores.hpp"

namespace arith {

using console::Working;

EuclidChain::EuclidChain(std::source_location where)
    : q_(100, where), r_(100, where), x_(100, where), y_(100, where) {}

// Euclid's algorithm: divide, then divide the divisor by the remainder, until a
// remainder is 0; the last divisor is the gcd. Zero as the smaller is error 11.
void EuclidChain::divide_out(std::int32_t larger, std::int32_t smaller, std::source_location where) {
  divisions_ = 1;
  divide_step(larger, smaller, where);
  while (r_.at(divisions_, where) != 0) {
    larger = smaller;
    smaller = r_.at(divisions_, where);
    console::increment_single(divisions_, 1, where);
    divide_step(larger, smaller, where);
  }
  gcd_ = smaller;
}

void EuclidChain::divide_step(std::int32_t dividend, std::int32_t divisor, std::source_location where) {
  Working quotient = console::floor_integer(console::divide(Working(dividend), Working(divisor), where));
  q_.at(divisions_, where) = console::store_int32(quotient, where);
  r_.at(divisions_, where) = console::store_int32(Working(dividend) - Working(q_.at(divisions_, where)) * divisor, where);
}

// The continuant recurrence K(k) = K(k-1)*Q(k) + K(k-2), from X = 1, Q(1) and from
// Y = 0, 1, up to the next-to-last division: X(k)/Y(k) are the convergents of the
// quotients, and the last pair gives the gcd's combination up to its signs.
void EuclidChain::build_continuants(std::source_location where) {
  x_.at(0, where) = 1;
  x_.at(1, where) = q_.at(1, where);
  y_.at(0, where) = 0;
  y_.at(1, where) = 1;
  for (std::int32_t k = 2; Working(k) <= Working(divisions_) - 1; console::increment_int32(k, 1, where)) {
    x_.at(k, where) = console::store_int32(Working(x_.at(k - 1, where)) * q_.at(k, where) + x_.at(k - 2, where), where);
    y_.at(k, where) = console::store_int32(Working(y_.at(k - 1, where)) * q_.at(k, where) + y_.at(k - 2, where), where);
  }
}

std::optional<Combination> find_combination(std::int32_t a, std::int32_t b, std::int32_t u, std::int32_t v, Working g,
                                            std::source_location where) {
  Working wu = u, wv = v;
  auto negated = [&](Working w) { return console::store_int32(-w, where); };
  if (Working(a) * wu + Working(b) * wv == g) return Combination{u, v};
  if ((-wu) * a + Working(b) * wv == g) return Combination{negated(wu), v};
  if (Working(a) * wu - Working(b) * wv == g) return Combination{u, negated(wv)};
  if ((-wu) * a - Working(b) * wv == g) return Combination{negated(wu), negated(wv)};
  if (Working(a) * wv + Working(b) * wu == g) return Combination{v, u};
  if ((-wv) * a + Working(b) * wu == g) return Combination{negated(wv), u};
  if (Working(a) * wv - Working(b) * wu == g) return Combination{v, negated(wu)};
  if ((-wv) * a - Working(b) * wu == g) return Combination{negated(wv), negated(wu)};
  return std::nullopt;
}

}  // namespace arith
