/*
 * Forwards the terminal host's system calls to the operating system and works out the terminal's
 * character set from the environment. Most calls pass straight through with their result and
 * errno; the size query, the pipe and the reopening of the terminal add checks or flags of their
 * own. One stateless object serves the whole process, signal handlers included. The character set
 * is found separately, by switching the process locale for a moment.
 */
#include "console/hosts/posix/terminal_io.hpp"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <string>

namespace console {
namespace {

class SystemTerminalIo final : public TerminalIo {
 public:
  ssize_t read(int fd, void* buffer, std::size_t size) override { return ::read(fd, buffer, size); }
  ssize_t write(int fd, const void* bytes, std::size_t size) override { return ::write(fd, bytes, size); }
  int poll(pollfd* fds, nfds_t count, int timeout_ms) override { return ::poll(fds, count, timeout_ms); }
  int tcgetattr(int fd, termios* modes) override { return ::tcgetattr(fd, modes); }
  int tcsetattr(int fd, int when, const termios* modes) override { return ::tcsetattr(fd, when, modes); }
  int tcflush(int fd, int queue) override { return ::tcflush(fd, queue); }
  std::optional<TerminalSize> size(int fd) override {
    winsize size{};
    // A terminal may answer with 0 columns or rows when its size was never set; that counts as
    // unknown, so callers can use their fallback.
    if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return std::nullopt;
    return TerminalSize{size.ws_col, size.ws_row};
  }
  int sigaction(int signal, const struct sigaction* action, struct sigaction* previous) override {
    return ::sigaction(signal, action, previous);
  }
  int sigprocmask(int how, const sigset_t* set, sigset_t* previous) override {
    return ::sigprocmask(how, set, previous);
  }
  int raise(int signal) override { return ::raise(signal); }
  int pipe(int fds[2]) override {
    if (::pipe(fds) != 0) return -1;
    for (int i = 0; i < 2; ++i) {
      int flags = fcntl(fds[i], F_GETFL);
      // Signal handlers write to this pipe, so a full one must fail with EAGAIN rather than block
      // them.
      if (flags < 0 || fcntl(fds[i], F_SETFL, flags | O_NONBLOCK) != 0 || fcntl(fds[i], F_SETFD, FD_CLOEXEC) != 0) {
        // close() may overwrite errno, and the caller needs the reason of the first failure.
        int error = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        errno = error;
        return -1;
      }
    }
    return 0;
  }
  int close(int fd) override { return ::close(fd); }
  // A file description of its own: O_NONBLOCK on it leaves the one the shell shares alone.
  int reopen_nonblocking(int fd) override {
    std::array<char, 256> name{};
    if (ttyname_r(fd, name.data(), name.size()) != 0) return -1;
    return ::open(name.data(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  }
  int status_flags(int fd) override { return fcntl(fd, F_GETFL); }
  int set_status_flags(int fd, int flags) override { return fcntl(fd, F_SETFL, flags); }
  std::chrono::milliseconds now() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  }
};

}  // namespace

TerminalIo& system_terminal_io() {
  static SystemTerminalIo io;
  return io;
}

TerminalCharset environment_charset() {
  std::string name;
  std::string codeset;
  if (const char* set = std::setlocale(LC_CTYPE, "")) {
    name = set;
    // Both strings are copied before the locale goes back to "C": nl_langinfo answers for the
    // current locale, and the next setlocale may overwrite the name.
    codeset = nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, "C");
  } else {
    // Not installed here (as over ssh from another machine): the name may still say it.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = std::getenv(variable);
      // An empty variable counts as unset: with LC_ALL="" and LANG=de_DE.UTF-8, LANG decides if
      // LC_CTYPE is unset too.
      if (value != nullptr && *value != '\0') {
        name = value;
        break;
      }
    }
  }
  const char* term = std::getenv("TERM");
  return TerminalCharset{charset_of_locale(name, codeset), has_line_drawing(term != nullptr ? term : "")};
}

}  // namespace console
