#pragma once
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <optional>

#include "console/render/terminal_charset.hpp"

namespace console {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

// The system calls the terminal host makes, so a test can put a fake terminal under
// it. The real one passes each call to the system unchanged.
class TerminalIo {
 public:
  virtual ~TerminalIo() = default;
  virtual ssize_t read(int fd, void* buffer, std::size_t size) = 0;
  virtual ssize_t write(int fd, const void* bytes, std::size_t size) = 0;
  virtual int poll(pollfd* fds, nfds_t count, int timeout_ms) = 0;
  virtual int tcgetattr(int fd, termios* modes) = 0;
  virtual int tcsetattr(int fd, int when, const termios* modes) = 0;
  virtual int tcflush(int fd, int queue) = 0;
  virtual std::optional<TerminalSize> size(int fd) = 0;
  virtual int sigaction(int signal, const struct sigaction* action, struct sigaction* previous) = 0;
  virtual int sigprocmask(int how, const sigset_t* set, sigset_t* previous) = 0;
  virtual int raise(int signal) = 0;
  virtual int pipe(int fds[2]) = 0;  // non-blocking, closed on exec
  virtual int close(int fd) = 0;
  // A descriptor of its own on the terminal of `fd`, non-blocking; -1 when there is none.
  virtual int reopen_nonblocking(int fd) = 0;
  // The file status flags (O_NONBLOCK, ...) of `fd`'s open file description; -1 on failure.
  virtual int status_flags(int fd) = 0;
  virtual int set_status_flags(int fd, int flags) = 0;
  virtual std::chrono::milliseconds now() = 0;
};

// The system's own calls.
TerminalIo& system_terminal_io();

// The terminal's character set, from the locale of the environment (LC_ALL, LC_CTYPE,
// LANG) and TERM. The process's own locale stays "C".
TerminalCharset environment_charset();

}  // namespace console
