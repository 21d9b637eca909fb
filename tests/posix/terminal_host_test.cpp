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

}  // namespace
