#include "eisentest/eisen_program.hpp"

namespace eisentest {

// Placeholder until the program lands.
void EisenProgram::run() { console_.end_program(); }
void run_eisentest(console::Console& console) { EisenProgram(console).run(); }

}  // namespace eisentest
