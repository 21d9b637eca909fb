#include "console/hosts/command_line.hpp"

#include <cstdio>
#include <vector>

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

std::string help(const ProgramAbout& about) {
  std::string name(about.name);
  return usage(name) + std::string(about.purpose) +
         "\n"
         "  --help     show this help and exit\n"
         "  --version  show the name and version and exit\n"
         "\n"
         "Without arguments it runs in the terminal, full screen. The manual: man " +
         name + "\n";
}

// True when the whole text goes out.
bool write_all(std::FILE* stream, const std::string& text) {
  if (text.empty()) return true;
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
}

}  // namespace

std::string_view project_version() { return PROJECT_VERSION_TEXT; }

CommandLineAnswer answer_command_line(const ProgramAbout& about, std::span<const std::string_view> arguments) {
  CommandLineAnswer answer;
  if (arguments.empty()) {
    answer.start_program = true;
    return answer;
  }
  std::string name(about.name);
  std::string_view first = arguments.front();
  if (first == "--help") {
    answer.output = help(about);
  } else if (first == "--version") {
    answer.output = name + " (aritmetica) " + std::string(project_version()) + "\n";
  } else {
    std::string kind = first.starts_with("-") ? "unknown option" : "unexpected argument";
    answer.exit_status = 2;
    answer.error = name + ": " + kind + " '" + shown(first) + "'; see " + name + " --help\n";
  }
  return answer;
}

std::optional<int> handle_command_line(const ProgramAbout& about, int argc, const char* const* argv) {
  std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  CommandLineAnswer answer = answer_command_line(about, arguments);
  if (answer.start_program) return std::nullopt;
  if (!write_all(stdout, answer.output)) {
    write_all(stderr, std::string(about.name) + ": cannot write to standard output\n");
    return 1;
  }
  write_all(stderr, answer.error);
  return answer.exit_status;
}

}  // namespace console
