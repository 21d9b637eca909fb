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

// The exit status of a refused command line; the manual pages and the README state it.
inline constexpr int usage_exit_status = 2;

// What the help says of the host it runs on.
struct HelpHost {
  bool windows = false;   // `/?` asks for the help too, and the Windows guide stands for the manual
  std::string man_page;  // the page, for `man -l`, of a program that was not installed; empty: `man NAME`
};

// The version of the whole project, as the build names it.
std::string_view project_version();

// --help or --version alone answers; anything else, an argument after either of them
// included, is a usage error (usage_exit_status).
CommandLineAnswer answer_command_line(const ProgramAbout& about, std::span<const std::string_view> arguments,
                                      const HelpHost& host = {});

// The help's facts about this host, the program found as `argv0` names it.
HelpHost this_help_host(std::string_view program_name, const char* argv0);

// answer_command_line on main's arguments, with the answer written out: the exit status,
// or nothing when the program should start. A failed write of the answer is status 1.
std::optional<int> handle_command_line(const ProgramAbout& about, int argc, const char* const* argv);

}  // namespace console
