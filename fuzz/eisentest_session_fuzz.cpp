// Whole eisentest sessions on fuzzed keys.
#include "eisentest/eisen_program.hpp"
#include "fuzz/fuzz_session.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  run_fuzzed_session(data, size, eisentest::run_eisentest);
  return 0;
}
