#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "console/hosts/windows/windows_io.hpp"

namespace console {

// The one line a program started on Windows says when it cannot run: too small a stack
// (`stack_reserved`, the main thread's, fixed at link time), standard input or output
// not a console, or a console window smaller than 80 x 24. None when it can run.
std::optional<std::string> windows_refusal(const std::string& program_name, WindowsIo& io, std::size_t stack_reserved);

// Writes a refusal's line on standard error. Alone on its console, where the window
// would close with the program, the line stays with the closing prompt below it until
// a key, as after a run; Ctrl-C is such a key, and a key typed before the prompt is not.
void say_refusal(const std::string& line, WindowsIo& io);

}  // namespace console
