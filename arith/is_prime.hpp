#pragma once
#include <cstdint>
#include <string>

namespace arith {

// Trial division by odd numbers up to the rounded root; answers "sim" or "nao".
// Every even n, 2 and 0 included, is "nao"; 1 is "sim".
std::string is_prime(std::int32_t n);

}  // namespace arith
