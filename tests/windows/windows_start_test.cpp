/*
 * Checks the two halves of turning down a start on Windows: choosing the refusal line, and showing
 * it. One table feeds console properties and a stack size to windows_refusal and compares the
 * exact text. The other tests hand a ready line to say_refusal and look at what a fake console
 * received, whether the call waited for a key, and whether the input mode came back unchanged.
 */
#include "console/hosts/windows/windows_start.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "console/hosts/windows/windows_host.hpp"
#include "tests/windows/fake_console.hpp"

namespace {

constexpr std::size_t one_mebibyte = 1024 * 1024;

struct StartCase {
  const char* name;
  bool input_is_console;
  bool output_is_console;
  // Columns come first: {79, 30} is reported as "79 columns and 30 rows".
  console::ConsoleSize size;
  std::size_t stack;
  // std::nullopt means the start is accepted.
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

// The cases sit on both sides of each limit: 80 x 24 passes while 79 columns or 23 rows fail, and
// exactly 256 KiB of stack passes while 128 KiB fails.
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

const std::string too_small =
    "arith: needs a console of at least 80 columns and 24 rows; this one has 79 columns and 30 rows";

// Alone on its console, as a double-click starts it: the line stays, with the prompt
// below it, until a key; Ctrl-C is a key there, and a key typed before is not.
TEST(SayRefusal, AloneItWaitsForAKeyBelowTheLine) {
  FakeConsole fake(30, 79);
  fake.processes = 1;
  fake.block_when_empty = true;
  fake.type("x");  // typed before the prompt was there
  // Atomic because both threads touch it while running; the plain variables below are written by
  // the user thread and read only after join.
  std::atomic<bool> returned{false};
  bool waited = false;
  DWORD mode_while_waiting = 0;
  std::thread user([&] {
    // The deadline keeps a missing prompt from hanging the test: after two seconds the thread goes
    // on and presses Ctrl-C anyway.
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!fake.has_written(console::WindowsHost::close_prompt) && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Leaves time for a wrong return on the early "x"; without the pause, returned could still be
    // false merely because the call had not got that far.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    waited = !returned;
    // Sampled before the key is pressed, since the mode is restored once the wait ends.
    mode_while_waiting = fake.input_mode;
    fake.ctrl_c();
  });
  console::say_refusal(too_small, fake);
  returned = true;
  user.join();
  EXPECT_TRUE(waited);
  EXPECT_EQ(fake.written, too_small + "\r\n" + console::WindowsHost::close_prompt);
  // With ENABLE_PROCESSED_INPUT cleared, Windows delivers Ctrl-C as a key event instead of a
  // signal.
  EXPECT_EQ(mode_while_waiting, FakeConsole::initial_input_mode & ~DWORD{ENABLE_PROCESSED_INPUT});
  EXPECT_EQ(fake.input_mode, FakeConsole::initial_input_mode);
  EXPECT_EQ(fake.events_left(), 0u);
}

struct SharedCase {
  const char* name;
  // Only a count of 1 means alone; 0, an unknown count, must not lead to a wait.
  DWORD processes;
  bool input_is_console;
  bool output_is_console;
};

void PrintTo(const SharedCase& c, std::ostream* out) { *out << c.name; }

class SayRefusalAndGo : public testing::TestWithParam<SharedCase> {};

// Started from a shell, which keeps the line, or with no console to wait on: the line
// and no wait (the fake fails a wait, so one would show as ran_out).
TEST_P(SayRefusalAndGo, WritesTheLineOnly) {
  FakeConsole fake(30, 79);
  fake.processes = GetParam().processes;
  fake.input_is_console = GetParam().input_is_console;
  fake.output_is_console = GetParam().output_is_console;
  console::say_refusal(too_small, fake);
  EXPECT_EQ(fake.written, too_small + "\r\n");
  EXPECT_FALSE(fake.ran_out);
  EXPECT_EQ(fake.input_mode, FakeConsole::initial_input_mode);
}

// The last two cases are alone on the console, so only the redirected stream can prevent the wait.
INSTANTIATE_TEST_SUITE_P(Cases, SayRefusalAndGo,
                         testing::Values(SharedCase{"started from a shell", 2, true, true},
                                         SharedCase{"process count unknown", 0, true, true},
                                         SharedCase{"alone with input from a file", 1, false, true},
                                         SharedCase{"alone with standard error in a file", 1, true, false}));

}  // namespace
