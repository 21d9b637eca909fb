/*
 * Runs a program on a pseudo-terminal and keeps a model of the screen it would show. Output comes
 * from the master descriptor through read_chunk; read_once feeds it to the emulator, while
 * count_through only counts it. These reads also empty the terminal's buffer, so a program that
 * writes much can stall while nobody calls them. wait_exit reaps the program, and the destructor
 * does so when the caller did not.
 */
#include "tests/support/pty_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "tests/support/pty_child.hpp"

PtyTerminal::PtyTerminal(const std::vector<std::string>& argv, int rows) : screen_(rows, U'~') {
  PtyLaunch launch;
  launch.argv = argv;
  launch.environment = {{"TERM", "xterm-256color"}};
  launch.rows = rows;
  if (std::optional<PtyChild> child = start_on_pty(launch)) {
    master_ = child->master;
    // Two copies, because pid_ drops to -1 once the program is reaped while session_ must still
    // name the session for the destructor to end.
    pid_ = session_ = child->pid;
  }
}

PtyTerminal::PtyTerminal(NoProgram pair) : screen_(pair.rows, U'~') {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(pair.rows);
  size.ws_col = 80;
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    master_ = slave_ = -1;
    return;
  }
  for (int fd : {master_, slave_}) fcntl(fd, F_SETFD, FD_CLOEXEC);  // no later child holds them
}

PtyTerminal::~PtyTerminal() {
  // Skipped without a program or after an earlier wait_exit; it comes before the closes because it
  // still reads master_.
  if (pid_ > 0) wait_exit(std::chrono::milliseconds(500));
  end_session(session_);  // what the program started and left on the terminal
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
}

void PtyTerminal::send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // Any other failure drops the remaining bytes without a report.
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

PtyTerminal::Read PtyTerminal::read_chunk(std::chrono::milliseconds timeout, std::string& into) {
  pollfd fd{master_, POLLIN, 0};
  int ready = poll(&fd, 1, static_cast<int>(timeout.count()));
  if (ready == 0 || (ready < 0 && errno == EINTR)) return Read::silent;
  char buffer[4096];
  ssize_t got = read(master_, buffer, sizeof buffer);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return Read::silent;
  if (got <= 0) return Read::ended;  // EIO
  into.assign(buffer, static_cast<std::size_t>(got));
  return Read::got;
}

PtyTerminal::Read PtyTerminal::read_once(std::chrono::milliseconds timeout) {
  std::string chunk;
  Read read = read_chunk(timeout, chunk);
  if (read == Read::got) screen_.feed(chunk);
  return read;
}

bool PtyTerminal::read_until(const std::function<bool(const VtEmulator&)>& done, std::chrono::milliseconds limit) {
  Clock::time_point end = Clock::now() + limit;
  while (!done(screen_)) {
    // Rounds down, so less than a millisecond left counts as a time-out. The screen is tested
    // first, so one that already fits succeeds even with a limit of 0.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0 || read_once(left) == Read::ended) return false;
  }
  return true;
}

void PtyTerminal::drain(std::chrono::milliseconds quiet) {
  while (read_once(quiet) == Read::got) {
  }
}

std::optional<std::size_t> PtyTerminal::count_through(std::string_view ending, std::chrono::milliseconds limit) {
  Clock::time_point end = Clock::now() + limit;
  std::string got;
  // The ending is looked for only where a chunk stops: if more bytes follow it in the same read,
  // the loop goes on.
  for (std::string chunk; !got.ends_with(ending); got += chunk) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    Read read = read_chunk(left, chunk);
    if (read == Read::ended) return std::nullopt;
    // A silent read leaves chunk as it was, and the loop would append it again: "ab" would become
    // "abab".
    if (read == Read::silent) chunk.clear();
  }
  return got.size();
}

std::optional<int> PtyTerminal::wait_exit(std::chrono::milliseconds limit) {
  if (pid_ <= 0) return std::nullopt;
  Clock::time_point end = Clock::now() + limit;
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) != pid_) {
    if (Clock::now() >= end) {
      end_session(pid_);
      pid_ = -1;
      return std::nullopt;
    }
    read_once(std::chrono::milliseconds(5));  // keep the program's writes from blocking
  }
  pid_ = -1;
  // The output ends once nothing holds the slave side. What the program started may
  // keep it open (wine's own processes do): then a quarter second of silence ends it.
  while (read_once(std::chrono::milliseconds(250)) == Read::got) {
  }
  // Exit code 3 gives 3; death by SIGKILL, signal 9, gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool PtyTerminal::running() const {
  std::optional<std::string> stat = process_stat(pid_);
  return stat && (*stat)[0] == 'R';
}

std::string row_text(const VtEmulator& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen.columns(); ++column) {
    char32_t cp = screen.at(row, column);
    // One byte per cell, so the glyph of column c sits at text[c - 1].
    text += cp < 0x80 ? static_cast<char>(cp) : '?';
  }
  return text;
}
