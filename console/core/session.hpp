#pragma once
#include <functional>

#include "console/core/console.hpp"
#include "console/core/host.hpp"
#include "console/core/program_exit.hpp"

namespace console {

// Runs one program on a fresh Console over the host. End, break and error stop all
// leave through here: the error message is written and the final screen presented.
ProgramExit run_session(Host& host, const std::function<void(Console&)>& program);

}  // namespace console
