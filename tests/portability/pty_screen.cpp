// Types a script of keys into a program on a pseudo-terminal of 80 x 25 that starts
// full of glyphs the program cannot know, and prints the screens it shows: at each
// {Snap} of the script and when the program has ended, the 25 rows as UTF-8 and the
// cursor. The program may be a command line (an emulator and its arguments first), so
// a cross build's run can be held line for line to the native build's.
//
// Usage: pty_screen <keys> <program> [arguments...]
// Keys: each character is one key press; {Enter} {Backspace} {Left} name keys, and
// {Snap} waits until the program has been quiet for a while and prints the screen.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/utf8.hpp"
#include "tests/support/vt_emulator.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int rows = 25;

// An emulated build starts slowly and translates each new path the first time it
// runs, so the waits are generous; only the snapshots wait for them.
constexpr int first_frame_ms = 20000;
constexpr int between_keys_ms = 20;
constexpr int quiet_before_snap_ms = 400;
constexpr int exit_limit_ms = 20000;

struct Terminal {
  int master = -1;
  pid_t pid = -1;
  VtEmulator screen{rows, U'~'};

  // Output within timeout_ms; false when none came (or the terminal closed).
  bool read_once(int timeout_ms) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, timeout_ms) <= 0) return false;
    char buffer[4096];
    ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) return false;
    screen.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
    return true;
  }
  void drain(int quiet_ms) {
    while (read_once(quiet_ms)) {
    }
  }
  void send(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t written = write(master, bytes.data(), bytes.size());
      if (written <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }
};

bool start(Terminal& t, char** command) {
  t.master = posix_openpt(O_RDWR | O_NOCTTY);
  if (t.master < 0 || grantpt(t.master) != 0 || unlockpt(t.master) != 0) return false;
  const char* slave_name = ptsname(t.master);
  if (slave_name == nullptr) return false;
  winsize size{};
  size.ws_row = rows;
  size.ws_col = 80;
  ioctl(t.master, TIOCSWINSZ, &size);
  std::string name = slave_name;
  t.pid = fork();
  if (t.pid < 0) return false;
  if (t.pid == 0) {
    setsid();
    int slave = open(name.c_str(), O_RDWR);  // becomes the controlling terminal
    if (slave < 0) _exit(127);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(slave, STDERR_FILENO);
    if (slave > STDERR_FILENO) close(slave);
    setenv("TERM", "xterm-256color", 1);
    execvp(command[0], command);
    _exit(127);
  }
  return true;
}

void print_screen(const Terminal& t, const char* when) {
  std::printf("---- %s\n", when);
  for (int row = 1; row <= rows; ++row) {
    std::string line;
    for (int column = 1; column <= 80; ++column) line += utf8(t.screen.at(row, column));
    std::printf("%s\n", line.c_str());
  }
  std::printf("cursor %d %d\n", t.screen.cursor_row(), t.screen.cursor_column());
}

// The bytes of each key of the script, a snapshot as an empty entry; empty on a bad script.
std::vector<std::string> parse_keys(std::string_view script) {
  std::vector<std::string> keys;
  while (!script.empty()) {
    if (script.front() != '{') {
      keys.emplace_back(1, script.front());
      script.remove_prefix(1);
      continue;
    }
    std::size_t close = script.find('}');
    if (close == std::string_view::npos) return {};
    std::string_view name = script.substr(1, close - 1);
    script.remove_prefix(close + 1);
    if (name == "Enter") keys.emplace_back("\r");
    else if (name == "Backspace") keys.emplace_back("\x7f");
    else if (name == "Left") keys.emplace_back("\x1b[D");
    else if (name == "Snap") keys.emplace_back();
    else return {};
  }
  return keys;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: pty_screen <keys> <program> [arguments...]\n");
    return 2;
  }
  std::vector<std::string> keys = parse_keys(argv[1]);
  if (keys.empty()) {
    std::fprintf(stderr, "pty_screen: bad key script %s\n", argv[1]);
    return 2;
  }
  Terminal t;
  if (!start(t, argv + 2)) {
    std::fprintf(stderr, "pty_screen: no pseudo-terminal\n");
    return 1;
  }
  // Keys typed before the first frame could meet the terminal's modes being changed.
  Clock::time_point end = Clock::now() + std::chrono::milliseconds(first_frame_ms);
  while (t.screen.bytes_fed() == 0 && Clock::now() < end) t.read_once(100);
  t.drain(quiet_before_snap_ms);
  int snap = 0;
  for (const std::string& key : keys) {
    if (key.empty()) {
      t.drain(quiet_before_snap_ms);
      print_screen(t, ("snap " + std::to_string(++snap)).c_str());
    } else {
      t.send(key);
      t.drain(between_keys_ms);
    }
  }
  int status = 0;
  bool ended = false;
  end = Clock::now() + std::chrono::milliseconds(exit_limit_ms);
  while (!ended && Clock::now() < end) {
    t.read_once(5);  // keeps the program's writes from blocking
    ended = waitpid(t.pid, &status, WNOHANG) == t.pid;
  }
  if (!ended) {
    kill(t.pid, SIGKILL);
    waitpid(t.pid, nullptr, 0);
    print_screen(t, "still running after the script");
    return 1;
  }
  t.drain(50);
  print_screen(t, "ended");
  std::printf("exit %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  for (const std::string& fault : t.screen.faults()) std::printf("terminal fault: %s\n", fault.c_str());
  close(t.master);
  return 0;
}
