#pragma once
#include <functional>

#include "console/core/console.hpp"

namespace console {

// The stack the programs need, their deepest path with room to spare; a lower limit
// is refused at start.
inline constexpr unsigned long stack_need = 256 * 1024;

// The exit status of a program that cannot run where it was started (the one line of
// start_refusal, or a terminal or console it cannot take over), so that a script or a
// launcher tells it from a run; the manual pages and the READMEs state it.
inline constexpr int refusal_exit_status = 1;

// Each host's entry point: takes over the terminal or console (or refuses with one line
// when it cannot), runs the program, gives the screen back on every way out and returns
// the exit status 0. An end from outside (a termination signal, the console closed)
// ends the process the host's own way.
int program_main(const char* program_name, const std::function<void(Console&)>& program);

}  // namespace console
