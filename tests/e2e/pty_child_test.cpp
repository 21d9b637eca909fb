// The one way the tests start a program on a pseudo-terminal: what the program finds
// there, whatever state the starting process was in.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/pty_child.hpp"

namespace {

struct Ran {
  std::string output;
  // Stays -1 when start_on_pty gives no child, a value that no exit status or signal can produce.
  int status = -1;
};

// Reads until the terminal closes and only then reaps: a child with much to write would block on a
// full terminal if it were waited for first.
Ran run(const PtyLaunch& launch) {
  std::optional<PtyChild> child = start_on_pty(launch);
  if (!child) return {};
  Ran ran;
  char buffer[4096];
  for (;;) {
    pollfd ready{child->master, POLLIN, 0};
    // The 10 seconds limit each wait for output, not the whole run.
    if (poll(&ready, 1, 10000) <= 0) break;
    ssize_t got = read(child->master, buffer, sizeof buffer);
    if (got <= 0) break;  // EIO: the program and its terminal are gone
    ran.output.append(buffer, static_cast<std::size_t>(got));
  }
  int status = 0;
  waitpid(child->pid, &status, 0);
  close(child->master);
  // A child ended by SIGTERM (15) gives 143, as a shell would report it.
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return ran;
}

TEST(PtyChild, TheProgramHasTheTerminalItsSizeItsDirectoryAndItsEnvironment) {
  PtyLaunch launch;
  launch.argv = {"sh", "-c", "tty; stty size; pwd; echo \"$TERM/$PTY_CHILD_KEPT\""};
  launch.environment = {{"TERM", "xterm-test"}};
  launch.directory = std::filesystem::temp_directory_path().string();
  launch.rows = 24;
  // Set in the test's own environment, not in the launch, to show that launch.environment adds to
  // what is inherited.
  setenv("PTY_CHILD_KEPT", "kept", 1);
  Ran ran = run(launch);
  unsetenv("PTY_CHILD_KEPT");
  EXPECT_EQ(ran.status, 0);
  EXPECT_NE(ran.output.find("/dev/pts/"), std::string::npos) << ran.output;
  // The terminal turns each \n into \r\n on output, hence the \r in these texts.
  EXPECT_NE(ran.output.find("24 80\r\n"), std::string::npos) << ran.output;
  EXPECT_NE(ran.output.find(launch.directory + "\r\n"), std::string::npos) << ran.output;
  EXPECT_NE(ran.output.find("xterm-test/kept\r\n"), std::string::npos) << ran.output;
}

// A test runner may block or ignore signals; the program must start as from a shell.
TEST(PtyChild, TheProgramStartsWithNoSignalBlockedOrIgnored) {
  sigset_t blocked, before;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGINT);
  sigaddset(&blocked, SIGWINCH);
  // A blocked mask and an ignored signal both survive exec, whereas a caught signal goes back to
  // its default.
  pthread_sigmask(SIG_BLOCK, &blocked, &before);
  struct sigaction ignore{}, old_quit{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGQUIT, &ignore, &old_quit);
  // grep reads its own status, so the masks are those the started program has.
  Ran ran = run({{"grep", "-E", "^Sig(Blk|Ign)", "/proc/self/status"}, {}, "", 25});
  sigaction(SIGQUIT, &old_quit, nullptr);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  EXPECT_EQ(ran.status, 0);
  EXPECT_NE(ran.output.find("SigBlk:\t0000000000000000"), std::string::npos) << ran.output;
  EXPECT_NE(ran.output.find("SigIgn:\t0000000000000000"), std::string::npos) << ran.output;
}

TEST(PtyChild, AProgramThatCannotBeStartedEndsWith127) {
  // 127 rather than -1 shows that a child was started and the failure came from within it.
  EXPECT_EQ(run({{"no-such-program-anywhere"}, {}, "", 25}).status, 127);
  EXPECT_EQ(run({{"true"}, {}, "/no/such/folder", 25}).status, 127);
}

}  // namespace
