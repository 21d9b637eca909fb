#include "console/hosts/windows/windows_host.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "arith/arith_program.hpp"
#include "console/core/session.hpp"
#include "tests/support/utf8.hpp"
#include "tests/windows/fake_console.hpp"

namespace {

using console::ExitReason;
using console::WindowsHost;
using namespace std::chrono_literals;

std::string row_text(const VtEmulator& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen.columns(); ++column) text += utf8(screen.at(row, column));
  return text.erase(text.find_last_not_of(' ') + 1);
}

int last_non_blank_row(const VtEmulator& screen) {
  for (int row = screen.rows(); row >= 1; --row) {
    if (!row_text(screen, row).empty()) return row;
  }
  return 0;
}

void expect_console_as_before(const FakeConsole& fake) {
  EXPECT_EQ(fake.input_mode, FakeConsole::initial_input_mode);
  EXPECT_EQ(fake.output_mode, FakeConsole::initial_output_mode);
  EXPECT_EQ(fake.code_page, 437u);
  EXPECT_EQ(fake.handlers_added, 0);
}

// The hand-back: cursor shown at column 1 below the last non-blank row, rows 1 to 25
// scrolling again.
void expect_handed_back(const FakeConsole& fake) {
  EXPECT_TRUE(fake.screen.cursor_visible());
  EXPECT_EQ(fake.screen.cursor_row(), last_non_blank_row(fake.screen) + 1);
  EXPECT_EQ(fake.screen.cursor_column(), 1);
  EXPECT_EQ(fake.screen.scroll_bottom(), fake.screen.rows());
  EXPECT_TRUE(fake.screen.faults().empty()) << fake.screen.faults().front();
}

// Waits for another thread's doing; false after two seconds.
bool eventually(const std::function<bool()>& done) {
  auto give_up = std::chrono::steady_clock::now() + 2s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

console::ProgramExit run_arith(FakeConsole& fake, const std::function<void(WindowsHost&)>& before = {}) {
  WindowsHost host(fake.size, fake, "arith");
  if (before) before(host);
  console::ProgramExit exit = console::run_session(host, arith::run_arith);
  host.finish();
  return exit;
}

TEST(WindowsHost, SetsTheConsoleUpAndBack) {
  FakeConsole fake;
  {
    WindowsHost host(fake.size, fake, "arith");
    EXPECT_EQ(fake.code_page, 65001u);
    EXPECT_EQ(fake.output_mode & (ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN),
              DWORD{ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN});
    // Ctrl-C a key, no line editing or echo, no terminal input sequences, resizes reported;
    // the user's mouse selection setting kept.
    EXPECT_EQ(fake.input_mode, DWORD{ENABLE_WINDOW_INPUT | ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE |
                                     ENABLE_EXTENDED_FLAGS});
    EXPECT_EQ(fake.handlers_added, 1);
  }
  expect_console_as_before(fake);
}

struct WayOut {
  const char* name;
  std::function<void(FakeConsole&)> keys;
  ExitReason reason;
};

void PrintTo(const WayOut& way, std::ostream* out) { *out << way.name; }

class WindowsHostWayOut : public testing::TestWithParam<WayOut> {};

TEST_P(WindowsHostWayOut, LeavesTheConsoleAsItWas) {
  FakeConsole fake;
  GetParam().keys(fake);
  console::ProgramExit exit = run_arith(fake);
  EXPECT_EQ(exit.reason, GetParam().reason);
  expect_console_as_before(fake);
  expect_handed_back(fake);
  // Started from a shell, which keeps the screen: no line, no wait.
  EXPECT_FALSE(fake.has_written(WindowsHost::close_prompt));
  EXPECT_TRUE(fake.title.empty());
}

// Alone on its console, as when started from Explorer: the last screen stays with the
// line below it until a key, whichever way the run ended.
class WindowsHostAlone : public WindowsHostWayOut {};

TEST_P(WindowsHostAlone, WaitsForAKeyBelowTheLastScreen) {
  FakeConsole fake;
  fake.processes = 1;
  fake.block_when_empty = true;
  GetParam().keys(fake);
  std::atomic<bool> finished{false};
  bool waited = false;
  std::string line;
  std::thread user([&] {
    if (eventually([&] { return fake.has_written(WindowsHost::close_prompt); })) {
      std::this_thread::sleep_for(100ms);
      waited = !finished;
      line = fake.row(fake.screen.cursor_row());
    }
    fake.type(" ");
  });
  console::ProgramExit exit;
  {
    WindowsHost host(fake.size, fake, "arith");
    exit = console::run_session(host, arith::run_arith);
    host.finish();
    finished = true;
  }
  user.join();
  EXPECT_EQ(exit.reason, GetParam().reason);
  EXPECT_TRUE(waited);
  EXPECT_EQ(line, WindowsHost::close_prompt);
  EXPECT_EQ(fake.screen.cursor_row(), last_non_blank_row(fake.screen));
  EXPECT_TRUE(fake.screen.faults().empty()) << fake.screen.faults().front();
  EXPECT_TRUE(fake.title.empty());
  expect_console_as_before(fake);
}

const WayOut ways[] = {
                    WayOut{"ending_key", [](FakeConsole& f) { f.type("q"); }, ExitReason::end},
                    WayOut{"ctrl_c_at_the_menu", [](FakeConsole& f) { f.ctrl_c(); }, ExitReason::break_key},
                    WayOut{"ctrl_c_in_the_line_editor",
                           [](FakeConsole& f) {
                             f.type("2");
                             f.type("12");
                             f.ctrl_c();
                           },
                           ExitReason::break_key},
                    WayOut{"error_stop", [](FakeConsole& f) { f.type("2"); f.key(VK_RETURN, L'\r'); f.type("0"); f.key(VK_RETURN, L'\r'); f.type("0"); f.key(VK_RETURN, L'\r'); }, ExitReason::error},
                    WayOut{"end_of_input", [](FakeConsole& f) { f.type("1"); }, ExitReason::end}};

INSTANTIATE_TEST_SUITE_P(Ways, WindowsHostWayOut, testing::ValuesIn(ways));
// Every way but the end of input, which no key can follow.
INSTANTIATE_TEST_SUITE_P(Ways, WindowsHostAlone, testing::ValuesIn(ways, ways + 4));

// With the last screen down to the window's last row, the line would scroll it: it goes
// into the title instead.
TEST(WindowsHost, AloneWithNoRowToSpareAsksInTheTitle) {
  FakeConsole fake(24);
  fake.processes = 1;
  fake.typed_when_waited = true;  // so the key stays in the console until the wait
  fake.type("x");                 // typed before the end: it does not close the window
  {
    WindowsHost host(fake.size, fake, "arith");
    console::run_session(host, [](console::Console& console) {
      console.locate(24, 1);
      console.print_text("row 24");
    });
    host.finish();
  }
  EXPECT_EQ(fake.title, WindowsHost::close_prompt);
  EXPECT_FALSE(fake.has_written(WindowsHost::close_prompt));
  EXPECT_TRUE(fake.ran_out) << "the key typed before the end closed the window";
}

TEST(WindowsHost, CtrlBreakFromTheConsoleBreaks) {
  FakeConsole fake;
  fake.type("1");
  console::ProgramExit exit = run_arith(fake, [&](WindowsHost&) { EXPECT_TRUE(fake.handler(CTRL_BREAK_EVENT)); });
  EXPECT_EQ(exit.reason, ExitReason::break_key);
  EXPECT_EQ(fake.events_left(), 0u);  // the key typed ahead is dropped
  expect_console_as_before(fake);
}

// Keys typed ahead of a Ctrl-C are not taken: the break comes first, as the signal does
// on a terminal.
TEST(WindowsHost, CtrlCOvertakesKeysTypedAhead) {
  FakeConsole fake;
  fake.type("1");
  fake.type("12");
  fake.ctrl_c();
  fake.type("2");
  console::ProgramExit exit = run_arith(fake);
  EXPECT_EQ(exit.reason, ExitReason::break_key);
  EXPECT_EQ(fake.written.find("Valor de N"), std::string::npos) << "tool 1 was opened";
  EXPECT_EQ(fake.events_left(), 0u);
}

// Closing the console window: the handler thread waits until the host has put the
// console back, then lets the system end the process.
TEST(WindowsHost, ConsoleCloseRestoresBeforeTheProcessGoes) {
  FakeConsole fake;
  fake.block_when_empty = true;
  console::ProgramExit exit;
  bool restored_when_handler_returned = false;
  {
    WindowsHost host(fake.size, fake, "arith");
    std::thread closer([&] {
      if (!eventually([&] { return fake.has_written("pressione"); })) {
        ADD_FAILURE() << "no menu";
        fake.type("q");
        return;
      }
      auto started = std::chrono::steady_clock::now();
      fake.handler(CTRL_CLOSE_EVENT);
      restored_when_handler_returned = fake.code_page == 437 && fake.input_mode == FakeConsole::initial_input_mode;
      EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
    });
    exit = console::run_session(host, arith::run_arith);
    host.finish();
    closer.join();
  }
  EXPECT_EQ(exit.reason, ExitReason::signal);
  EXPECT_EQ(exit.signal, CTRL_CLOSE_EVENT);
  EXPECT_TRUE(restored_when_handler_returned);
  expect_console_as_before(fake);
}

TEST(WindowsHost, OldConsoleIsRefusedAndLeftAsItWas) {
  FakeConsole fake;
  fake.takes_escape_sequences = false;
  EXPECT_THROW(WindowsHost(fake.size, fake, "arith"), console::NoVirtualTerminal);
  expect_console_as_before(fake);
  EXPECT_TRUE(fake.written.empty());
}

TEST(WindowsHost, ARefusedRestoreIsSaidAndTheRestStillGoesBack) {
  FakeConsole fake;
  fake.refuses_input_mode = true;
  fake.type("q");
  testing::internal::CaptureStderr();
  run_arith(fake);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "could not restore the console: the console kept its input mode\n");
  EXPECT_EQ(fake.code_page, 437u);
  EXPECT_EQ(fake.output_mode, FakeConsole::initial_output_mode);
}

TEST(WindowsHost, CrashRestoresModesAndCodePage) {
  FakeConsole fake;
  WindowsHost host(fake.size, fake, "arith");
  console::restore_console_after_crash();
  EXPECT_EQ(fake.input_mode, FakeConsole::initial_input_mode);
  EXPECT_EQ(fake.output_mode, FakeConsole::initial_output_mode);
  EXPECT_EQ(fake.code_page, 437u);
  EXPECT_TRUE(fake.screen.cursor_visible());
}

// Alt with Backspace, Enter or Esc is a key without a character, which a field ignores;
// so is each with Ctrl and Alt, as wine gives a terminal's ESC DEL.
TEST(WindowsHost, AltEnterAndAltBackspaceAreIgnoredInAField) {
  FakeConsole fake;
  fake.type("2");
  fake.type("12");
  fake.key(VK_BACK, 8, LEFT_ALT_PRESSED);
  fake.key(VK_RETURN, L'\r', LEFT_ALT_PRESSED);
  fake.key(VK_BACK, 0x7F, LEFT_ALT_PRESSED | LEFT_CTRL_PRESSED);
  fake.key(VK_RETURN, L'\n', LEFT_ALT_PRESSED | LEFT_CTRL_PRESSED);
  fake.key(VK_ESCAPE, 27, RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED);
  fake.type("3");
  fake.key(VK_RETURN, L'\r');
  run_arith(fake);
  bool shown = false;
  for (int row = 1; row <= 25; ++row) {
    shown = shown || row_text(fake.screen, row).find("Valor do primeiro inteiro : 123") != std::string::npos;
  }
  EXPECT_TRUE(shown);
}

// A held key comes as one event with a repeat count.
TEST(WindowsHost, RepeatCountTypesTheKeyThatOften) {
  FakeConsole fake;
  fake.type("1");
  fake.key('7', L'7', 0, 3);
  fake.key(VK_RETURN, L'\r');
  run_arith(fake);
  bool shown = false;
  for (int row = 1; row <= 25; ++row) shown = shown || row_text(fake.screen, row).find("777") != std::string::npos;
  EXPECT_TRUE(shown);
}

// Made too small the window shows the notice, and once large enough the screen again;
// `reported`: with the console's resize event, else only the window's size changes.
void too_small_then_back(bool reported) {
  FakeConsole fake;
  fake.block_when_empty = true;
  std::string notice;
  std::string menu_after;
  {
    WindowsHost host(fake.size, fake, "arith");
    std::thread user([&] {
      // Each step ends the run if it fails, so the test cannot hang.
      if (eventually([&] { return fake.has_written("pressione"); })) {
        std::size_t before = fake.written_size();
        reported ? fake.resize(60, 20) : fake.resize_quietly(60, 20);
        if (eventually([&] { return fake.written_size() != before; })) {
          std::this_thread::sleep_for(20ms);
          notice = fake.row(1);
          before = fake.written_size();
          reported ? fake.resize(80, 25) : fake.resize_quietly(80, 25);
          if (eventually([&] { return fake.written_size() != before; })) {
            std::this_thread::sleep_for(20ms);
            menu_after = fake.row(19);
          }
        }
      }
      fake.type("q");
    });
    console::run_session(host, arith::run_arith);
    host.finish();
    user.join();
  }
  EXPECT_EQ(notice, "arith needs 80 x 24; this terminal is 60 x 20");
  EXPECT_NE(menu_after.find("pressione a tecla da sua opcao"), std::string::npos) << menu_after;
}

TEST(WindowsHost, TooSmallShowsTheNoticeThenRepaints) { too_small_then_back(true); }

// The classic console's window can change without a buffer size event.
TEST(WindowsHost, WindowResizedWithoutAnEventIsFollowed) { too_small_then_back(false); }

}  // namespace
