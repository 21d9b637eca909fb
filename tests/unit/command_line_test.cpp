/*
 * Checks how a console program answers its command line before it starts. One shared ProgramAbout
 * and a list of arguments go to answer_command_line, and each test reads the answer that comes
 * back: whether to start, the exit status, and the text for output and for error. Two tests also
 * pass a HelpHost, which changes where the help points for the manual.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/hosts/command_line.hpp"

using console::answer_command_line;
using console::CommandLineAnswer;
using console::ProgramAbout;

namespace {

constexpr ProgramAbout about{"arith", "Does arithmetic.\n"};

// The views in the vector do not own their text; string literals work because they outlive the
// call.
CommandLineAnswer answer(std::vector<std::string_view> arguments) { return answer_command_line(about, arguments); }

TEST(CommandLine, NoArgumentsStartsTheProgramAndPrintsNothing) {
  CommandLineAnswer a = answer({});
  EXPECT_TRUE(a.start_program);
  EXPECT_EQ(a.output, "");
  EXPECT_EQ(a.error, "");
}

TEST(CommandLine, HelpNamesTheProgramItsPurposeTheOptionsAndTheManual) {
  CommandLineAnswer a = answer({"--help"});
  EXPECT_FALSE(a.start_program);
  EXPECT_EQ(a.exit_status, 0);
  EXPECT_EQ(a.error, "");
  EXPECT_TRUE(a.output.starts_with("Usage: arith [--help | --version]\nDoes arithmetic.\n")) << a.output;
  // The blank after --version matters: the usage line has "--version]", so this part can only be
  // found in the text below it.
  for (std::string_view part : {"--help ", "--version ", "man arith\n", "exits with status 1."}) {
    EXPECT_NE(a.output.find(part), std::string::npos) << part << " in\n" << a.output;
  }
  std::size_t start = 0;
  // Walks the help line by line, with start just past the last line end found. "ab\n" leaves start
  // at 3, its size, while "ab\ncd" leaves it at 3 of 5, which is how the check after the loop
  // notices a missing final line end.
  for (std::size_t end; (end = a.output.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 80u) << a.output.substr(start, end - start);
  }
  EXPECT_EQ(start, a.output.size()) << "the help ends with a new line";
}

TEST(CommandLine, VersionIsTheNameAndTheProjectVersionOnOneLine) {
  CommandLineAnswer a = answer({"--version"});
  EXPECT_FALSE(a.start_program);
  EXPECT_EQ(a.exit_status, 0);
  // PROJECT_VERSION_TEXT has to be a string literal, since it is joined to its neighbours at
  // compile time.
  EXPECT_EQ(a.output, "arith (aritmetica) " PROJECT_VERSION_TEXT "\n");
  EXPECT_EQ(a.error, "");
}

TEST(CommandLine, AnyOtherArgumentIsOneLineOnStandardErrorWithStatus2) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string error;
  };
  // The first argument that does not fit is the one named: a leading dash makes it an unknown
  // option, while text without one, even empty, is an unexpected argument. After a valid option
  // the next argument is refused whatever it is. Control bytes come out as \x and two capital hex
  // digits, so 0x1B becomes \x1B.
  const Case cases[] = {
      {{"12"}, "arith: unexpected argument '12'; see arith --help\n"},
      {{"-h"}, "arith: unknown option '-h'; see arith --help\n"},
      {{"--hel"}, "arith: unknown option '--hel'; see arith --help\n"},
      {{"--help=x"}, "arith: unknown option '--help=x'; see arith --help\n"},
      {{""}, "arith: unexpected argument ''; see arith --help\n"},
      {{"12", "--help"}, "arith: unexpected argument '12'; see arith --help\n"},
      // Control bytes would reach the terminal or break the line.
      {{"a\x1b[2Jb\n"}, "arith: unexpected argument 'a\\x1B[2Jb\\x0A'; see arith --help\n"},
      // Nothing may follow the one option: it would be taken as asking for something.
      {{"--version", "extra"}, "arith: unexpected argument 'extra' after --version; see arith --help\n"},
      {{"--version", "--help"}, "arith: unexpected argument '--help' after --version; see arith --help\n"},
      {{"--help", "12", "13"}, "arith: unexpected argument '12' after --help; see arith --help\n"},
      {{"--help", ""}, "arith: unexpected argument '' after --help; see arith --help\n"},
  };
  for (const Case& c : cases) {
    CommandLineAnswer a = answer(c.arguments);
    EXPECT_FALSE(a.start_program) << c.error;
    // Status 2 keeps a wrong command line apart from the status 1 that the help describes.
    EXPECT_EQ(a.exit_status, 2) << c.error;
    EXPECT_EQ(a.output, "") << c.error;
    EXPECT_EQ(a.error, c.error);
  }
}

TEST(CommandLine, OnWindowsSlashQuestionMarkIsTheHelpAndTheGuideTheManual) {
  console::HelpHost windows{true, ""};
  std::vector<std::string_view> slash{"/?"};
  std::vector<std::string_view> help{"--help"};
  CommandLineAnswer a = answer_command_line(about, slash, windows);
  EXPECT_EQ(a.exit_status, 0);
  EXPECT_EQ(a.output, answer_command_line(about, help, windows).output);
  EXPECT_NE(a.output.find("README.txt"), std::string::npos) << a.output;
  EXPECT_NE(a.output.find("/?"), std::string::npos) << a.output;
  // The blank after "man" lets a word such as "command" appear in the help without failing this.
  EXPECT_EQ(a.output.find("man "), std::string::npos) << a.output;
  EXPECT_NE(a.output.find("exits with status 1."), std::string::npos) << a.output;
  std::size_t start = 0;
  for (std::size_t end; (end = a.output.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 80u) << a.output.substr(start, end - start);
  }
  // Elsewhere it is an argument like any other.
  EXPECT_EQ(answer(slash).exit_status, 2);
}

TEST(CommandLine, AProgramNotInstalledNamesItsPageForManL) {
  std::vector<std::string_view> help{"--help"};
  CommandLineAnswer a = answer_command_line(about, help, console::HelpHost{false, "/opt/aritmetica/arith.1"});
  EXPECT_TRUE(a.output.ends_with("The manual: man -l /opt/aritmetica/arith.1\n")) << a.output;
}

}  // namespace
