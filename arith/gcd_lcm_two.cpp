#include "arith/arith_program.hpp"

namespace arith {

// Placeholder until the tool lands: it only clears the screen.
void ArithProgram::gcd_lcm_two() { console_.clear_screen(); }

}  // namespace arith
