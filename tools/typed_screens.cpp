// Runs a command on a pseudo-terminal of 80 x 25, types a session file's steps into it
// and prints the screens it shows, as a terminal shows them: before the first step,
// after each and at the end, the 25 rows (UTF-8, trailing blanks cut) and the cursor;
// then the exit status and any sequence the terminal model refuses.
// The release and cross-build checks run each shipped or cross-built binary (natively,
// under qemu or wine) and the native build through it and compare the two prints.
//
// Usage: typed_screens [--quiet MS] SESSION_FILE COMMAND [ARG...]
// Each step is typed once the program has answered the step before and then been
// silent for MS (default 300) milliseconds. Each step must draw something, and the
// program must end by itself after the last one.
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/key_script.hpp"
#include "tests/support/pty_child.hpp"
#include "tests/support/utf8.hpp"
#include "tests/support/vt_emulator.hpp"

namespace {

using Clock = std::chrono::steady_clock;

class Pty {
 public:
  explicit Pty(char** command) {
    PtyLaunch launch;
    for (char** word = command; *word != nullptr; ++word) launch.argv.emplace_back(*word);
    launch.environment = {{"TERM", "xterm-256color"}};
    if (std::optional<PtyChild> child = start_on_pty(launch)) {
      master_ = child->master;
      pid_ = child->pid;
    }
  }

  bool started() const { return pid_ > 0; }
  const VtEmulator& screen() const { return screen_; }

  void type(const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
      ssize_t written = write(master_, bytes.data() + done, bytes.size() - done);
      if (written <= 0) return;
      done += static_cast<std::size_t>(written);
    }
  }

  // Reads until nothing came for `quiet` after the first byte, or until `limit`; false
  // once output ended. A slow start (qemu, wine) is waited for, not taken as silence.
  bool read_until_quiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
    Clock::time_point end = Clock::now() + limit;
    bool answered = false;
    while (Clock::now() < end) {
      pollfd fd{master_, POLLIN, 0};
      int wait = answered ? static_cast<int>(quiet.count()) : 100;
      if (poll(&fd, 1, wait) == 0) {
        // Silence while it still runs (a loaded machine) is no answer yet.
        if (answered && !running()) return true;
        continue;
      }
      answered = true;
      char buffer[4096];
      ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) return false;  // EIO: every holder of the slave side is gone
      screen_.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
    }
    return true;
  }

  // Whether the program is on a processor or waiting for one, from /proc.
  bool running() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'R';
  }

  // The exit status, or -1 when the program had to be killed.
  int wait_exit(std::chrono::milliseconds limit) {
    Clock::time_point end = Clock::now() + limit;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() >= end) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        return -1;
      }
      read_until_quiet(std::chrono::milliseconds(20), std::chrono::milliseconds(50));
    }
    read_until_quiet(std::chrono::milliseconds(50), std::chrono::milliseconds(200));
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  VtEmulator screen_{25, U'~'};
};

void print_screen(const VtEmulator& screen, const std::string& when) {
  std::printf("--- %s\n", when.c_str());
  for (int row = 1; row <= screen.rows(); ++row) {
    std::string text;
    for (int column = 1; column <= screen.columns(); ++column) text += utf8(screen.at(row, column));
    text.erase(text.find_last_not_of(' ') + 1);
    std::printf("%s\n", text.c_str());
  }
  std::printf("cursor %d %d\n", screen.cursor_row(), screen.cursor_column());
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  std::chrono::milliseconds quiet(300);
  if (argc > 2 && std::string(argv[1]) == "--quiet") {
    quiet = std::chrono::milliseconds(std::atoi(argv[2]));
    first = 3;
  }
  if (argc - first < 2) {
    std::fprintf(stderr, "usage: typed_screens [--quiet MS] KEYS_FILE COMMAND [ARG...]\n");
    return 2;
  }
  std::string error;
  std::optional<key_script::Session> session = key_script::read_session(argv[first], error);
  if (!session) {
    std::fprintf(stderr, "typed_screens: %s\n", error.c_str());
    return 2;
  }
  Pty pty(argv + first + 1);
  if (!pty.started()) {
    std::fprintf(stderr, "typed_screens: no pseudo-terminal\n");
    return 1;
  }
  // Keys typed before the program takes the terminal would reach its cooked mode.
  const std::chrono::milliseconds limit(20000);
  int step_number = 0;
  for (const std::string& step : session->steps) {
    if (!pty.read_until_quiet(quiet, limit)) break;
    print_screen(pty.screen(), step_number == 0 ? "before the first step" : "after step " + std::to_string(step_number));
    pty.type(key_script::terminal_bytes(*key_script::parse(step)));
    ++step_number;
  }
  int status = pty.wait_exit(limit);
  print_screen(pty.screen(), "at the end");
  std::printf("exit %d\n", status);
  for (const std::string& fault : pty.screen().faults()) std::printf("fault %s\n", fault.c_str());
  return 0;
}
