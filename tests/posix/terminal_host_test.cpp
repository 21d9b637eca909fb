#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <cstring>
#include <string>
#include <vector>

#include "arith/arith_program.hpp"
#include "console/core/session.hpp"
#include "console/hosts/posix/terminal_host.hpp"
#include "tests/support/fake_terminal.hpp"

using console::TerminalHost;
using fake_terminal::FakeTerminal;
using Call = FakeTerminal::Call;

namespace {

std::string row_text(const VtEmulator& model, int row) {
  std::string text;
  for (int column = 1; column <= model.columns(); ++column) text += utf8(model.at(row, column));
  return text.erase(text.find_last_not_of(' ') + 1);
}

bool shows(const VtEmulator& model, std::string_view text) {
  for (int row = 1; row <= model.rows(); ++row) {
    if (row_text(model, row).find(text) != std::string::npos) return true;
  }
  return false;
}

// The fake's own checks found nothing, and everything is as it was before the host.
void expect_restored(FakeTerminal& terminal) {
  terminal.check_restored();
  for (const std::string& fault : terminal.faults()) ADD_FAILURE() << fault;
}

TEST(TerminalHost, RunsArithAndGivesTheTerminalBack) {
  FakeTerminal terminal;
  terminal.type("2");
  terminal.type("12\r18\r x");
  {
    TerminalHost host(*terminal.size(1), terminal, "arith");
    terminal.watch(&host);
    EXPECT_TRUE(terminal.raw());
    console::ProgramExit exit = console::run_session(host, arith::run_arith);
    EXPECT_EQ(exit.reason, console::ExitReason::end);
    host.finish();
    terminal.watch(nullptr);
  }
  EXPECT_TRUE(shows(terminal.model(), "pressione a tecla da sua opcao")) << "the last screen stays";
  EXPECT_NE(terminal.output().find("mmc( 18 , 12 ) = 36"), std::string::npos);
  expect_restored(terminal);
}

// A step of the set-up that fails: the host is not made, and the steps before it are
// undone, so the terminal is as it was and a host can be made afterwards.
TEST(TerminalHost, EachSetUpStepThatFailsLeavesTheTerminalAsItWas) {
  struct Step {
    const char* name;
    Call call;
    int nth;
    const char* what;
  };
  const Step steps[] = {
      {"reading the modes", Call::tcgetattr, 1, "tcgetattr"},
      {"the wake pipe", Call::pipe, 1, "pipe"},
      {"the first signal handler", Call::sigaction, 1, "sigaction"},
      {"a later signal handler", Call::sigaction, 9, "sigaction"},
      {"a crash handler", Call::sigaction, 40, "sigaction"},
      {"the signal mask", Call::sigprocmask, 1, "sigprocmask"},
      {"the raw modes", Call::tcsetattr, 1, "tcsetattr"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    FakeTerminal terminal;
    terminal.fail_call(step.call, step.nth, EIO);
    std::string said;
    try {
      TerminalHost host(*terminal.size(1), terminal, "arith");
      ADD_FAILURE() << "the host was made";
    } catch (const std::exception& failure) {
      said = failure.what();
    }
    EXPECT_NE(said.find(step.what), std::string::npos) << said;
    expect_restored(terminal);
    FakeTerminal next;
    EXPECT_NO_THROW(TerminalHost(*next.size(1), next, "arith"));
  }
}

// Output that nobody reads: a termination ends the run, and the way out gives up on
// the last frame at its deadline, then still puts the modes back.
TEST(TerminalHost, AWriteThatRunsIntoItsDeadlineIsGivenUp) {
  FakeTerminal terminal;
  terminal.stall_output();
  std::optional<console::ProgramExit> exit;
  {
    TerminalHost host(*terminal.size(1), terminal, "arith");
    terminal.watch(&host);
    exit = console::run_session(host, arith::run_arith);
    host.finish();
    terminal.watch(nullptr);
  }
  EXPECT_EQ(exit->reason, console::ExitReason::signal);
  EXPECT_EQ(exit->signal, SIGTERM);
  EXPECT_EQ(terminal.output(), "") << "nothing could be written";
  terminal.check_ended_in_time();
  EXPECT_GE(terminal.clock(), std::chrono::milliseconds(1000) + TerminalHost::exit_deadline) << "it waited its deadline";
  expect_restored(terminal);
}

// The modes cannot be put back: one line says so once the rest is done, and the rest
// (handlers, descriptors, output flags) is undone all the same.
TEST(TerminalHost, ARefusedRestoreIsSaidAndTheRestIsUndone) {
  FakeTerminal terminal;
  terminal.type("x");
  testing::internal::CaptureStderr();
  {
    TerminalHost host(*terminal.size(1), terminal, "arith");
    terminal.fail_call(Call::tcsetattr, 2, EIO);  // the first call set the raw modes
    console::run_session(host, arith::run_arith);
    host.finish();
  }
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "arith: could not restore the terminal: tcsetattr: " + std::string(std::strerror(EIO)) + "\n");
  EXPECT_TRUE(terminal.raw()) << "the modes stayed raw";
  // Everything but the modes is as it was.
  terminal.check_restored();
  EXPECT_EQ(terminal.faults(), std::vector<std::string>{"the terminal's modes were not restored"});
}

// What a Latin-1 terminal shows once the shell writes after the program: text, not lines.
void expect_shell_text_after(const FakeTerminal& terminal, const std::string& what) {
  VtEmulator replay(25, U' ');
  replay.take_latin1();
  replay.feed(terminal.output());
  EXPECT_FALSE(replay.line_drawing_on()) << what;
  int row = replay.cursor_row();
  int column = replay.cursor_column();
  replay.feed("qx");
  EXPECT_EQ(replay.at(row, column), U'q') << what;
  EXPECT_EQ(replay.at(row, column + 1), U'x') << what;
}

// Every way out on a Latin-1 terminal, read fast and read slowly: in the slow case the
// signal comes while the first frame is on its way, so the last frame is a repaint that
// runs into its share of the deadline and is dropped; the hand-back still gets there.
TEST(TerminalHost, EveryWayOutLeavesALatin1TerminalInAscii) {
  using namespace std::chrono_literals;
  struct WayOut {
    const char* name;
    int signal;  // 0: the ending key
    console::ExitReason reason;
  };
  const WayOut ways_out[] = {{"the ending key", 0, console::ExitReason::end},
                             {"the break key", SIGINT, console::ExitReason::break_key},
                             {"SIGTERM", SIGTERM, console::ExitReason::signal},
                             {"SIGHUP", SIGHUP, console::ExitReason::signal},
                             {"SIGQUIT", SIGQUIT, console::ExitReason::signal}};
  for (bool slow : {false, true}) {
    for (const WayOut& way : ways_out) {
      std::string what = std::string(way.name) + (slow ? ", read slowly" : ", read fast");
      SCOPED_TRACE(what);
      FakeTerminal terminal;
      terminal.take_latin1();
      if (slow) terminal.slow_output(4, 10ms);  // the menu takes about 1.1 s
      constexpr auto signal_at = 1300ms;        // the clock starts at 1 s
      if (way.signal != 0) {
        terminal.deliver_at(slow ? signal_at : 0ms, way.signal);
      } else {
        terminal.type("x");
      }
      console::ProgramExit exit;
      {
        TerminalHost host(*terminal.size(1), terminal, "arith", terminal.charset());
        terminal.watch(&host);
        exit = console::run_session(host, arith::run_arith);
        host.finish();
        terminal.watch(nullptr);
      }
      EXPECT_EQ(exit.reason, way.reason);
      if (slow && way.signal != 0) {
        EXPECT_GE(terminal.clock(), signal_at + TerminalHost::exit_deadline - TerminalHost::hand_back_share)
            << "the last frame ran into its share";
      }
      terminal.check_ended_in_time();
      expect_restored(terminal);
      expect_shell_text_after(terminal, what);
    }
  }
}

// A crash while nobody reads: the reset gets a short wait of its own, so a reader that
// comes back within it still finds the terminal usable; one that does not cannot hold
// the crash, and the modes come back all the same.
TEST(TerminalHost, ACrashGivesTheResetAShortBoundedChance) {
  using namespace std::chrono_literals;
  for (auto room_after : {50ms, 1000ms}) {
    SCOPED_TRACE(room_after.count());
    FakeTerminal terminal;
    terminal.take_latin1();
    {
      TerminalHost host(*terminal.size(1), terminal, "arith", terminal.charset());
      terminal.slow_output(64, room_after);
      std::string_view frame_so_far = "\x1b[1;24r\x1b[7;10H\x1b(0lqqqq";
      ASSERT_EQ(terminal.write(fake_terminal::output_fd, frame_so_far.data(), frame_so_far.size()),
                static_cast<ssize_t>(frame_so_far.size()));
      auto crash_at = terminal.clock();
      console::restore_after_crash(terminal);
      EXPECT_FALSE(terminal.raw()) << "the modes came back";
      EXPECT_LE(terminal.clock() - crash_at, console::crash_reset_wait);
      if (room_after < console::crash_reset_wait) {
        expect_shell_text_after(terminal, "after the reader came back");
        EXPECT_EQ(terminal.model().scroll_bottom(), 25);
        EXPECT_TRUE(terminal.model().cursor_visible());
      } else {
        EXPECT_TRUE(terminal.model().line_drawing_on()) << "nothing more could be written";
      }
      terminal.slow_output(0, 0ms);
    }
  }
}

}  // namespace
