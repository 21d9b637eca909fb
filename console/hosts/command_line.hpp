#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace console {

// What --help and --version tell about one program.
struct ProgramAbout {
  std::string_view name;     // "arith"
  std::string_view purpose;  // what it does, in lines of at most 80 columns, each ending in '\n'
};

// The answer to a command line: either start the full-screen program (no arguments),
// or print `output` on standard output and `error` on standard error and exit.
struct CommandLineAnswer {
  bool start_program = false;
  int exit_status = 0;
  std::string output;
  std::string error;
};

// The version of the whole project, as the build names it.
std::string_view project_version();

// Arguments are taken from the left: --help and --version answer at once; anything
// else is a usage error (status 2).
CommandLineAnswer answer_command_line(const ProgramAbout& about, std::span<const std::string_view> arguments);

// answer_command_line on main's arguments, with the answer written out: the exit status,
// or nothing when the program should start. A failed write of the answer is status 1.
std::optional<int> handle_command_line(const ProgramAbout& about, int argc, const char* const* argv);

}  // namespace console
