// Whole arith sessions on fuzzed keys.
#include "arith/arith_program.hpp"
#include "fuzz/fuzz_session.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  run_fuzzed_session(data, size, arith::run_arith);
  return 0;
}
