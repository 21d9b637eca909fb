#pragma once
#include <functional>

#include "console/core/console.hpp"

namespace console {

// The stack the programs need, their deepest path with room to spare; a lower limit
// is refused at start.
inline constexpr unsigned long stack_need = 256 * 1024;

// Opens the controlling terminal (or refuses with one line when it cannot), runs the
// program, restores the terminal on every way out and returns the exit status 0.
// A termination signal from outside restores the terminal and re-raises the signal.
int terminal_main(const char* program_name, const std::function<void(Console&)>& program);

}  // namespace console
