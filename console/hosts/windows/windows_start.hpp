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

}  // namespace console
