/*
 * Runs one program on a pseudo-terminal and feeds its output into an emulated screen that callers
 * test. Output reaches the emulator only inside the reading calls, so a caller must keep reading
 * to see progress. A failed launch leaves master_ and pid_ at -1, which started() reports as
 * false.
 */
#include "benchmark/pty_terminal.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "tests/support/pty_child.hpp"

namespace bench {

PtyTerminal::PtyTerminal(const char* program, int rows) : screen_(rows, U'~') {
  PtyLaunch launch;
  launch.argv = {program};
  launch.environment = {{"TERM", "xterm-256color"}};
  launch.rows = rows;
  if (std::optional<PtyChild> child = start_on_pty(launch)) {
    master_ = child->master;
    pid_ = child->pid;
  }
}

PtyTerminal::~PtyTerminal() {
  // The guard skips a child already reaped: with pid_ at -1, waitpid would mean any child and kill
  // every process it may signal. The wait still reads from master_, so the descriptor is closed
  // after it.
  if (pid_ > 0) wait_exit(std::chrono::milliseconds(500));
  if (master_ >= 0) close(master_);
}

void PtyTerminal::send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

bool PtyTerminal::read_once(int timeout_ms) {
  pollfd fd{master_, POLLIN, 0};
  if (poll(&fd, 1, timeout_ms) <= 0) return false;
  char buffer[4096];
  ssize_t got = read(master_, buffer, sizeof buffer);
  if (got <= 0) return false;
  screen_.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
  return true;
}

bool PtyTerminal::read_until(const std::function<bool(const VtEmulator&)>& done, std::chrono::milliseconds limit) {
  Clock::time_point end = Clock::now() + limit;
  while (!done(screen_)) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return false;
    // False can mean a time-out, an interrupted poll or a hang-up. The zero-time poll below picks
    // out the hang-up, so a program that has ended fails at once instead of using up the limit.
    if (!read_once(static_cast<int>(left))) {
      if (Clock::now() >= end) return false;
      pollfd fd{master_, POLLIN, 0};
      if (poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR)) != 0) return false;
    }
  }
  return true;
}

void PtyTerminal::drain(std::chrono::milliseconds quiet) {
  while (read_once(static_cast<int>(quiet.count()))) {
  }
}

bool PtyTerminal::wait_exit(std::chrono::milliseconds limit) {
  Clock::time_point end = Clock::now() + limit;
  while (Clock::now() < end) {
    read_once(5);  // keep the program's writes from blocking
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return true;
    }
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
  return false;
}

std::string row_text(const VtEmulator& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen.columns(); ++column) {
    char32_t cp = screen.at(row, column);
    text += cp < 0x80 ? static_cast<char>(cp) : '?';
  }
  return text;
}

}  // namespace bench
