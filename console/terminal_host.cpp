/*
 * Drives a real terminal as the console's screen and keyboard. The constructor saves the
 * terminal's modes, installs signal handlers and only then switches to raw input. Handlers record
 * a signal in an atomic and write a byte to a pipe; wait_key polls that pipe beside standard
 * input, so a signal wakes a blocked wait. Bytes read go through the decoder and come out as keys,
 * while screens go through the renderer and write_out. The handlers can reach only globals, which
 * is why the state they need lives outside the class and a process has one host.
 */
#include "console/terminal_host.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <system_error>

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define CONSOLE_SANITIZER_DEATH_CALLBACK 1
#endif

namespace console {
namespace {

constexpr int input_fd = STDIN_FILENO;
constexpr int output_fd = STDOUT_FILENO;

// Shared with the signal handlers, which set them and wake the wait, nothing more.
std::atomic<bool> break_requested{false};
// Zero means none. Nothing here clears it, so poll_interrupt reports a termination again on each
// call.
std::atomic<int> termination_signal{0};
std::atomic<bool> resize_pending{false};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);
// Plain ints are enough because the constructor sets them before the handlers go in and the
// destructor closes them after the handlers are out.
int wake_read_fd = -1;
int wake_write_fd = -1;
bool host_exists = false;

// Written before modes_saved turns true, so a handler that sees the flag finds complete modes
// here.
termios saved_modes{};
std::atomic<bool> modes_saved{false};

constexpr std::array flag_signals{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH};
constexpr std::array crash_signals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Entry i belongs to the signal at index i of the matching list above.
std::array<struct sigaction, flag_signals.size()> previous_flag_actions{};
std::array<bool, flag_signals.size()> flag_handler_installed{};
std::array<struct sigaction, crash_signals.size()> previous_crash_actions{};

// The one place the terminal gets its modes back; safe inside a signal handler.
void restore_terminal_modes() noexcept {
  if (modes_saved.load()) tcsetattr(input_fd, TCSANOW, &saved_modes);
}

void wake_the_wait() noexcept {
  // A handler can run between a failed call and the test of its errno, as after poll in
  // wait_for_input, so the value must survive the write.
  int saved_errno = errno;
  char byte = 1;
  [[maybe_unused]] ssize_t ignored = write(wake_write_fd, &byte, 1);  // a full pipe is awake already
  errno = saved_errno;
}

void on_flag_signal(int signal) {
  if (signal == SIGINT) {
    break_requested.store(true);
  } else if (signal == SIGWINCH) {
    resize_pending.store(true);
  } else {
    int none = 0;
    // Only the first termination signal is kept: SIGHUP followed by SIGTERM stays SIGHUP.
    termination_signal.compare_exchange_strong(none, signal);
  }
  wake_the_wait();
}

// Scroll region reset and cursor shown, keeping the cursor where the crash left it.
constexpr char crash_reset[] = "\x1b" "7" "\x1b[r" "\x1b" "8" "\x1b[?25h\r\n";

void on_crash_signal(int signal, siginfo_t* info, void*) {
  restore_terminal_modes();
  [[maybe_unused]] ssize_t ignored = write(output_fd, crash_reset, sizeof crash_reset - 1);
  for (std::size_t i = 0; i < crash_signals.size(); ++i) {
    if (crash_signals[i] == signal) sigaction(signal, &previous_crash_actions[i], nullptr);
  }
  // A real fault recurs on return, now under the previous action (a sanitizer's report
  // or the default); a crash signal sent to us dies by the default action.
  bool fault = info != nullptr && info->si_code > 0 && signal != SIGABRT;
  // On Linux a bad memory access has a positive si_code and returns here, while a SIGSEGV sent
  // with kill has code 0 and goes on to the default action.
  if (fault) return;
  struct sigaction default_action{};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal, &default_action, nullptr);
  raise(signal);  // delivered as the handler returns
}

#ifdef CONSOLE_SANITIZER_DEATH_CALLBACK
void restore_after_sanitizer_report() { restore_terminal_modes(); }
#endif

// The crash handler must run even when the stack itself has overflowed.
void ensure_alternate_stack() {
  stack_t current{};
  // A stack already registered for this thread is kept.
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) return;
  // Static, because the kernel goes on using this memory after the function returns.
  alignas(16) static std::array<char, 64 * 1024> stack;
  stack_t ours{};
  ours.ss_sp = stack.data();
  ours.ss_size = stack.size();
  sigaltstack(&ours, nullptr);
}

void install_flag_handlers() {
  for (std::size_t i = 0; i < flag_signals.size(); ++i) {
    struct sigaction current{};
    sigaction(flag_signals[i], nullptr, &current);
    if (flag_signals[i] == SIGHUP && current.sa_handler == SIG_IGN) continue;  // started under nohup
    struct sigaction action{};
    action.sa_handler = on_flag_signal;
    sigemptyset(&action.sa_mask);
    sigaction(flag_signals[i], &action, &previous_flag_actions[i]);
    // Marks that a previous action was saved. A skipped SIGHUP stays false, so uninstall_handlers
    // does not overwrite its ignore setting with an empty entry.
    flag_handler_installed[i] = true;
  }
}

void install_crash_handlers() {
  ensure_alternate_stack();
  for (std::size_t i = 0; i < crash_signals.size(); ++i) {
    struct sigaction action{};
    action.sa_sigaction = on_crash_signal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(crash_signals[i], &action, &previous_crash_actions[i]);
  }
#ifdef CONSOLE_SANITIZER_DEATH_CALLBACK
  // A sanitizer can end the process after its report without raising a crash signal; this callback
  // restores the modes on that path.
  __sanitizer_set_death_callback(restore_after_sanitizer_report);
#endif
}

void uninstall_handlers() {
  for (std::size_t i = 0; i < flag_signals.size(); ++i) {
    if (flag_handler_installed[i]) sigaction(flag_signals[i], &previous_flag_actions[i], nullptr);
    flag_handler_installed[i] = false;
  }
  for (std::size_t i = 0; i < crash_signals.size(); ++i) sigaction(crash_signals[i], &previous_crash_actions[i], nullptr);
}

void open_wake_pipe() {
  int fds[2];
  if (pipe(fds) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  for (int fd : fds) {
    // Non-blocking at both ends: a handler must not hang on a full pipe, and drain_wake_pipe
    // relies on read failing once the pipe is empty.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  wake_read_fd = fds[0];
  wake_write_fd = fds[1];
}

void drain_wake_pipe() {
  char bytes[64];
  while (read(wake_read_fd, bytes, sizeof bytes) > 0) {
  }
}

// Works on a copy, so the modes saved for the way out stay as they were. The quit key stays live
// as well, through ISIG, and arrives as a termination request.
termios raw_modes(termios modes) {
  modes.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  // Without output processing a newline no longer brings a carriage return, so whatever is written
  // must carry its own.
  modes.c_oflag &= ~OPOST;
  modes.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);
  // The interrupt key still raises SIGINT, and without flushing output, so a frame
  // half on its way is not lost.
  modes.c_lflag |= ISIG | NOFLSH;
  modes.c_cflag &= ~(CSIZE | PARENB);
  modes.c_cflag |= CS8;
  // With these two values a read returns as soon as one byte is there, with no timer of its own;
  // timeouts come from poll.
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  modes.c_cc[VSUSP] = _POSIX_VDISABLE;  // Ctrl-Z is an ordinary key (26)
  return modes;
}

// A steady clock, so changing the system time cannot stretch or cut a decoder deadline.
KeyDecoder::Millis now() {
  return std::chrono::duration_cast<KeyDecoder::Millis>(std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace

std::optional<TerminalSize> terminal_size() {
  winsize size{};
  // A size of zero counts as unknown, so callers get either two positive numbers or nothing.
  if (ioctl(output_fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return std::nullopt;
  return TerminalSize{size.ws_col, size.ws_row};
}

TerminalHost::TerminalHost(TerminalSize size, std::string program_name)
    : renderer_(size.rows, size.columns, std::move(program_name)) {
  if (host_exists) throw std::logic_error("one terminal host per process");
  termios modes{};
  if (tcgetattr(input_fd, &modes) != 0) throw std::system_error(errno, std::generic_category(), "tcgetattr");
  open_wake_pipe();
  // Set only after the steps that can throw, so a failed attempt does not block a later one.
  host_exists = true;
  saved_modes = modes;
  modes_saved.store(true);
  install_flag_handlers();
  install_crash_handlers();
  termios raw = raw_modes(modes);
  tcsetattr(input_fd, TCSANOW, &raw);  // keys typed before the start stay in their turn
}

TerminalHost::~TerminalHost() {
  try {
    // A no-op when finish() has already run.
    finish();
  } catch (...) {
    restore_terminal_modes();
  }
  // The handlers must go before the pipe closes, or a late signal would write to a closed or
  // reused descriptor.
  uninstall_handlers();
  modes_saved.store(false);
  close(wake_read_fd);
  close(wake_write_fd);
  wake_read_fd = wake_write_fd = -1;
  host_exists = false;
}

void TerminalHost::finish() {
  if (finished_) return;
  finished_ = true;
  write_out(renderer_.finish(last_screen_));
  restore_terminal_modes();
}

void TerminalHost::present(const Screen& screen) {
  // Kept for wait_key, which redraws it after a resize, and for finish(), which leaves it on the
  // terminal.
  last_screen_ = screen;
  apply_resize();
  write_out(renderer_.frame(screen));
}

void TerminalHost::apply_resize() {
  // The flag is cleared before the size is read, so a resize arriving in between sets it again and
  // is handled next time.
  if (!resize_pending.exchange(false)) return;
  if (std::optional<TerminalSize> size = terminal_size()) {
    renderer_.resize(size->rows, size->columns);
  } else {
    renderer_.invalidate();
  }
}

// Signals come before keys, and keys already decoded come before the closed event, so input typed
// ahead of the end is still delivered. A break throws away everything typed before it.
HostEvent TerminalHost::wait_key() {
  for (;;) {
    HostEvent interrupt = poll_interrupt();
    if (interrupt.kind == HostEvent::Kind::break_key) discard_input();
    if (interrupt.kind != HostEvent::Kind::key) return interrupt;
    if (resize_pending.load()) present(last_screen_);
    if (std::optional<Key> key = decoder_.next()) return HostEvent{HostEvent::Kind::key, *key};
    if (closed_) return HostEvent{HostEvent::Kind::closed};
    wait_for_input();
  }
}

void TerminalHost::wait_for_input() {
  int timeout_ms = -1;
  if (std::optional<KeyDecoder::Millis> deadline = decoder_.deadline()) {
    // A deadline 40 ms ahead waits 40 ms, one already past gives 0, and one 5 s ahead wakes after
    // 1000 ms and is computed again on the next round. Without a deadline the wait has no limit.
    timeout_ms = static_cast<int>(std::clamp<long long>((*deadline - now()).count(), 0, 1000));
  }
  pollfd fds[2] = {{input_fd, POLLIN, 0}, {wake_read_fd, POLLIN, 0}};
  int ready = poll(fds, 2, timeout_ms);
  if (ready < 0) {
    // EINTR only means a signal came; wait_key then looks at the flags.
    if (errno != EINTR) input_ended();
    return;
  }
  if (ready == 0) decoder_.expire(now());
  // Handlers set their flag before writing the byte, and wait_key checks the flags after this
  // drain, so emptying the pipe loses no request.
  if (fds[1].revents != 0) drain_wake_pipe();
  if (fds[0].revents != 0) read_input();
}

void TerminalHost::read_input() {
  char bytes[256];
  ssize_t got = read(input_fd, bytes, sizeof bytes);
  if (got > 0) {
    decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(got)), now());
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    input_ended();  // end of input, or the terminal hung up (EIO)
  }
}

// Final: once closed_ is set, wait_key no longer waits for input, it only empties the decoder.
void TerminalHost::input_ended() {
  closed_ = true;
  decoder_.settle();
}

HostEvent TerminalHost::poll_interrupt() {
  if (int signal = termination_signal.load(); signal != 0) return HostEvent{HostEvent::Kind::terminate, {}, signal};
  if (break_requested.exchange(false)) return HostEvent{HostEvent::Kind::break_key};
  return HostEvent{};
}

void TerminalHost::discard_input() {
  // Unread keys sit in two places, the kernel's queue and the decoder, and both have to be
  // emptied.
  tcflush(input_fd, TCIFLUSH);
  decoder_.clear();
}

// One frame, one buffer: partial writes and interruptions only resume it.
void TerminalHost::write_out(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size() && !output_broken_) {
    ssize_t wrote = write(output_fd, bytes.data() + done, bytes.size() - done);
    if (wrote > 0) {
      done += static_cast<std::size_t>(wrote);
    } else if (wrote < 0 && errno == EINTR) {
      // Once a termination is requested the rest of the frame is given up.
      if (termination_signal.load() != 0) return;
    } else if (wrote < 0 && errno == EAGAIN) {
      pollfd writable{output_fd, POLLOUT, 0};
      poll(&writable, 1, -1);
    } else {
      output_broken_ = true;  // the terminal is gone: nothing more can be shown
    }
  }
}

void die_by_signal(int signal) {
  struct sigaction action{};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  // A blocked signal would stay pending and raise would return without ending the process.
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  // Reached only if the default action does not end the process; SIGTERM, 15, would then give
  // status 143.
  std::_Exit(128 + signal);
}

}  // namespace console
