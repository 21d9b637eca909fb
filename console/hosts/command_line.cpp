/*
 * Decides from the arguments whether the program starts or only prints an answer.
 * handle_command_line gathers the host's facts, lets answer_command_line build the texts and
 * status without any output, and then writes them. No value returned means start; a number is the
 * exit status for main.
 */
#include "console/hosts/command_line.hpp"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "console/hosts/program_main.hpp"

#ifndef PROJECT_VERSION_TEXT
#error "the build defines PROJECT_VERSION_TEXT, the project's version"
#endif

namespace console {
namespace {

// The argument as one printable line: control bytes are shown as \xHH.
std::string shown(std::string_view argument) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string text;
  for (char c : argument) {
    // Where char is signed, bytes from 0x80 up would be negative, pass the test below and index
    // hex out of range. A newline, 0x0A, becomes \x0A, so the message stays on one line.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      text += "\\x";
      text += hex[byte >> 4];
      text += hex[byte & 0xF];
    } else {
      text += c;
    }
  }
  return text;
}

std::string usage(std::string_view name) { return "Usage: " + std::string(name) + " [--help | --version]\n"; }

std::string help(const ProgramAbout& about, const HelpHost& host) {
  std::string name(about.name);
  std::string refused = "it says why in one line and exits with status " + std::to_string(refusal_exit_status) + ".";
  std::string options =
      "\n"
      "  --help     show this help and exit\n" +
      std::string(host.windows ? "  /?         the same as --help\n" : "") +
      "  --version  show the name and version and exit\n"
      "\n";
  if (host.windows) {
    // Windows has no man: the guide comes in the zip beside the programs.
    return usage(name) + std::string(about.purpose) + options +
           "Without arguments it runs in the console window, full screen; where it cannot,\n" + refused +
           " The guide for Windows:\nREADME.txt, in the folder of " + name + ".exe\n";
  }
  std::string manual = host.man_page.empty() ? "man " + name : "man -l " + host.man_page;
  return usage(name) + std::string(about.purpose) + options +
         "Without arguments it runs in the terminal, full screen; where it cannot,\n" + refused +
         " The manual: " + manual + "\n";
}

#ifndef _WIN32
// The page beside a program that was not installed, as the Linux tarballs hold it; an
// installed program has none beside it, and then `man NAME` finds its page.
std::string man_page_beside(std::string_view program_name, const char* argv0) {
  namespace fs = std::filesystem;
  std::error_code failed;
  // The link gives the running binary's real path whatever name started it. Where it cannot be
  // read, argv0 has to do.
  fs::path program = fs::read_symlink("/proc/self/exe", failed);
  if (failed) {
    // A name without a slash was looked up in PATH, so it says nothing about the program's
    // directory.
    if (argv0 == nullptr || std::string_view(argv0).find('/') == std::string_view::npos) return "";
    program = fs::absolute(argv0, failed);
    if (failed) return "";
  }
  fs::path beside = program.parent_path() / (std::string(program_name) + ".1");
  return fs::exists(beside, failed) ? beside.string() : "";
}
#endif

// True when the whole text goes out.
bool write_all(std::FILE* stream, const std::string& text) {
  if (text.empty()) return true;
  // fwrite may only fill the stream's buffer; a full disk or closed pipe can first show up in
  // fflush.
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
}

}  // namespace

std::string_view project_version() { return PROJECT_VERSION_TEXT; }

CommandLineAnswer answer_command_line(const ProgramAbout& about, std::span<const std::string_view> arguments,
                                      const HelpHost& host) {
  CommandLineAnswer answer;
  if (arguments.empty()) {
    answer.start_program = true;
    return answer;
  }
  std::string name(about.name);
  std::string see = "; see " + name + " --help\n";
  std::string_view first = arguments.front();
  bool asks_help = first == "--help" || (host.windows && first == "/?");
  // Refusal is the default; only the last branch sets the status back to 0.
  answer.exit_status = usage_exit_status;
  // The first argument is judged before the count: "--foo x" complains about --foo, while "--help
  // x" complains about x.
  if (!asks_help && first != "--version") {
    std::string kind = first.starts_with("-") ? "unknown option" : "unexpected argument";
    answer.error = name + ": " + kind + " '" + shown(first) + "'" + see;
  } else if (arguments.size() > 1) {
    answer.error = name + ": unexpected argument '" + shown(arguments[1]) + "' after " + shown(first) + see;
  } else {
    answer.exit_status = 0;
    answer.output = asks_help ? help(about, host) : name + " (aritmetica) " + std::string(project_version()) + "\n";
  }
  return answer;
}

HelpHost this_help_host([[maybe_unused]] std::string_view program_name, [[maybe_unused]] const char* argv0) {
#ifdef _WIN32
  return HelpHost{true, ""};
#else
  return HelpHost{false, man_page_beside(program_name, argv0)};
#endif
}

std::optional<int> handle_command_line(const ProgramAbout& about, int argc, const char* const* argv) {
  // Skips the program name. With argc 0 both ends equal argv, which gives an empty range and
  // starts the program.
  std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  if (arguments.empty()) return std::nullopt;
  CommandLineAnswer answer = answer_command_line(about, arguments, this_help_host(about.name, argc > 0 ? argv[0] : nullptr));
  if (answer.start_program) return std::nullopt;
  // Checked so that a script capturing the version does not take a lost answer for success.
  if (!write_all(stdout, answer.output)) {
    write_all(stderr, std::string(about.name) + ": cannot write to standard output\n");
    return 1;
  }
  // Empty after a successful answer, and write_all then leaves the stream alone. A failure here is
  // ignored, as no other channel remains to report it.
  write_all(stderr, answer.error);
  return answer.exit_status;
}

}  // namespace console
