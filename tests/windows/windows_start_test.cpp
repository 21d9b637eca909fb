#include "console/hosts/windows/windows_start.hpp"

#include <gtest/gtest.h>

#include "tests/windows/fake_console.hpp"

namespace {

constexpr std::size_t one_mebibyte = 1024 * 1024;

struct StartCase {
  const char* name;
  bool input_is_console;
  bool output_is_console;
  console::ConsoleSize size;
  std::size_t stack;
  std::optional<std::string> refusal;
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class WindowsStart : public testing::TestWithParam<StartCase> {};

TEST_P(WindowsStart, RefusesWithOneLine) {
  const StartCase& c = GetParam();
  FakeConsole fake;
  fake.input_is_console = c.input_is_console;
  fake.output_is_console = c.output_is_console;
  fake.size = c.size;
  EXPECT_EQ(console::windows_refusal("arith", fake, c.stack), c.refusal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsStart,
    testing::Values(
        StartCase{"a console of 80 x 24", true, true, {80, 24}, one_mebibyte, std::nullopt},
        StartCase{"the stack it needs exactly", true, true, {120, 30}, 256 * 1024, std::nullopt},
        StartCase{"too small a stack", true, true, {80, 25}, 128 * 1024,
                  "arith: Program too big to fit in memory: needs 256 KiB of stack, has 128 KiB"},
        StartCase{"input from a file", false, true, {80, 25}, one_mebibyte,
                  "arith: needs a console on standard input and output; standard input is not a console"},
        StartCase{"output to a pipe", true, false, {80, 25}, one_mebibyte,
                  "arith: needs a console on standard input and output; standard output is not a console"},
        StartCase{"neither", false, false, {80, 25}, one_mebibyte,
                  "arith: needs a console on standard input and output; standard input and output are not a console"},
        StartCase{"79 columns", true, true, {79, 30}, one_mebibyte,
                  "arith: needs a console of at least 80 columns and 24 rows; this one has 79 columns and 30 rows"},
        StartCase{"23 rows", true, true, {120, 23}, one_mebibyte,
                  "arith: needs a console of at least 80 columns and 24 rows; this one has 120 columns and 23 rows"}));

}  // namespace
