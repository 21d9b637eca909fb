// Runs a command on a pseudo-terminal of 80 x 25, types a script of keys into it and
// prints the screens it shows, as a terminal shows them: after each step and at the
// end, the 25 rows (UTF-8, trailing blanks cut) and the cursor; then the exit status
// and any sequence the terminal model refuses.
// The release check runs each shipped binary (natively, under qemu or wine) and the
// native build through it and compares the two prints.
//
// Usage: typed_screens [--quiet MS] KEYS_FILE COMMAND [ARG...]
// KEYS_FILE: one step per line, typed once the program has answered the step before
// and then been silent for MS (default 300) milliseconds; {Enter} {Backspace} {Left}
// {Up} {Ctrl-C} name keys. Each step must draw something, and the program must end by
// itself after the last one.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/utf8.hpp"
#include "tests/support/vt_emulator.hpp"

namespace {

using Clock = std::chrono::steady_clock;

std::optional<std::string> key_bytes(const std::string& name) {
  if (name == "Enter") return "\r";
  if (name == "Backspace") return "\x7f";
  if (name == "Left") return "\x1b[D";
  if (name == "Up") return "\x1b[A";
  if (name == "Ctrl-C") return "\x03";
  return std::nullopt;
}

std::optional<std::vector<std::string>> load_steps(const char* path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::vector<std::string> steps;
  for (std::string line; std::getline(in, line);) {
    std::string bytes;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] != '{') {
        bytes += line[i];
        continue;
      }
      std::size_t close = line.find('}', i);
      if (close == std::string::npos) return std::nullopt;
      auto key = key_bytes(line.substr(i + 1, close - i - 1));
      if (!key) return std::nullopt;
      bytes += *key;
      i = close;
    }
    steps.push_back(bytes);
  }
  return steps;
}

class Pty {
 public:
  explicit Pty(char** command) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const char* slave_name = ptsname(master_);
    if (slave_name == nullptr) return;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ioctl(master_, TIOCSWINSZ, &size);
    std::string slave = slave_name;
    pid_ = fork();
    if (pid_ != 0) return;
    setsid();
    int fd = open(slave.c_str(), O_RDWR);  // becomes the controlling terminal
    if (fd < 0) _exit(127);
    dup2(fd, 0);
    dup2(fd, 1);
    dup2(fd, 2);
    if (fd > 2) close(fd);
    close(master_);
    setenv("TERM", "xterm-256color", 1);
    execvp(command[0], command);
    _exit(127);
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
  auto steps = load_steps(argv[first]);
  if (!steps) {
    std::fprintf(stderr, "typed_screens: cannot read the keys in %s\n", argv[first]);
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
  for (const std::string& step : *steps) {
    if (!pty.read_until_quiet(quiet, limit)) break;
    if (step_number > 0) print_screen(pty.screen(), "after step " + std::to_string(step_number));
    pty.type(step);
    ++step_number;
  }
  int status = pty.wait_exit(limit);
  print_screen(pty.screen(), "at the end");
  std::printf("exit %d\n", status);
  for (const std::string& fault : pty.screen().faults()) std::printf("fault %s\n", fault.c_str());
  return 0;
}
