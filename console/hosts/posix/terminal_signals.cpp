#include "console/hosts/posix/terminal_signals.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "console/render/terminal_sequences.hpp"

namespace console {

SignalFlags signal_flags;

namespace {

constexpr int input_fd = STDIN_FILENO;

static_assert(SignalFlag::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
              std::atomic<TerminalIo*>::is_always_lock_free);

// Read by the handlers, so atomic.
std::atomic<TerminalIo*> handler_io{nullptr};
std::atomic<int> wake_write_fd{-1};
std::atomic<int> crash_output_fd{-1};
SignalFlag raw_modes_set{false};
std::atomic<int> shared_output_fd{-1};
std::atomic<int> shared_output_flags{0};

// Also read by the crash handler, but written only while no handler of ours is in.
termios modes_before{};

struct Handled {
  int signal = 0;
  struct sigaction previous{};
  bool installed = false;
};

// Built at set-up, since SIGRTMIN and SIGRTMAX are not constants.
std::array<Handled, 64> flag_signals{};
std::size_t flag_signal_count = 0;
std::array<Handled, 7> crash_signals{};

void fail(const char* call) { throw std::system_error(errno, std::generic_category(), call); }

void list_flag_signals() {
  std::array base{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM,
                  SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,
#ifdef SIGPWR
                  SIGPWR,
#endif
#ifdef SIGSTKFLT
                  SIGSTKFLT,
#endif
  };
  flag_signal_count = 0;
  for (int signal : base) flag_signals[flag_signal_count++].signal = signal;
#ifdef SIGRTMIN
  for (int signal = SIGRTMIN; signal <= SIGRTMAX && flag_signal_count < flag_signals.size(); ++signal) {
    flag_signals[flag_signal_count++].signal = signal;
  }
#endif
}

void list_crash_signals() {
  std::array list{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
  static_assert(list.size() == crash_signals.size());
  for (std::size_t i = 0; i < list.size(); ++i) crash_signals[i] = Handled{list[i]};
}

// Ignored when the program starts, these stay ignored (nohup, a shell without job
// control): they would not have ended it. The break key and the plain requests to go
// are the program's own.
bool inherited_ignore_stands(int signal) {
  return signal != SIGINT && signal != SIGTERM && signal != SIGQUIT && signal != SIGWINCH && signal != SIGCONT;
}

void wake_the_wait() noexcept {
  int saved_errno = errno;
  char byte = 1;
  if (TerminalIo* io = handler_io.load()) io->write(wake_write_fd.load(), &byte, 1);  // a full pipe is awake already
  errno = saved_errno;
}

void on_flag_signal(int signal) {
  switch (signal) {
    case SIGINT: signal_flags.break_requested.store(true); break;
    case SIGWINCH: signal_flags.resize_pending.store(true); break;
    case SIGTSTP: signal_flags.suspend_requested.store(true); break;
    case SIGCONT: signal_flags.continued.store(true); break;
    default: {
      int none = 0;
      signal_flags.termination_signal.compare_exchange_strong(none, signal);
    }
  }
  wake_the_wait();
}

// A terminal that is not being read just now gets a short wait for the reset, so that a
// reader that comes back soon still finds the terminal usable; one that nobody reads
// cannot hold the crash. Written while the output is still non-blocking.
void write_crash_reset(TerminalIo& io, int fd) noexcept {
  std::string_view rest = sequence::crash_reset;
  std::chrono::milliseconds give_up = io.now() + crash_reset_wait;
  while (!rest.empty()) {
    ssize_t wrote = io.write(fd, rest.data(), rest.size());
    if (wrote > 0) {
      rest.remove_prefix(static_cast<std::size_t>(wrote));
      continue;
    }
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote == 0 || errno != EAGAIN) return;
    long long left = (give_up - io.now()).count();
    if (left <= 0) return;
    pollfd writable{fd, POLLOUT, 0};
    if (io.poll(&writable, 1, static_cast<int>(left)) < 0 && errno != EINTR) return;
  }
}

}  // namespace

void restore_after_crash(TerminalIo& io) noexcept {
  int saved_errno = errno;
  if (raw_modes_set.load()) {
    while (io.tcsetattr(input_fd, TCSANOW, &modes_before) != 0 && errno == EINTR) {
    }
  }
  write_crash_reset(io, crash_output_fd.load());
  if (int fd = shared_output_fd.load(); fd >= 0) io.set_status_flags(fd, shared_output_flags.load());
  errno = saved_errno;
}

namespace {

void on_crash_signal(int signal, siginfo_t* info, void*) {
  if (TerminalIo* io = handler_io.load()) restore_after_crash(*io);
  bool restored = false;
  for (const Handled& crash : crash_signals) {
    if (crash.signal == signal) restored = sigaction(signal, &crash.previous, nullptr) == 0;
  }
  // A real fault recurs on return, now under the previous action (a sanitizer's report
  // or the default); a crash signal sent to us dies by the default action. Without the
  // previous action back, a return would fault here for ever.
  bool fault = info != nullptr && info->si_code > 0 && signal != SIGABRT;
  if (fault && restored) return;
  struct sigaction default_action{};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  if (sigaction(signal, &default_action, nullptr) != 0) _exit(128 + signal);
  raise(signal);  // delivered as the handler returns
}

sigset_t set_of(const Handled* begin, const Handled* end) {
  sigset_t set;
  sigemptyset(&set);
  for (const Handled* handled = begin; handled != end; ++handled) sigaddset(&set, handled->signal);
  return set;
}

sigset_t flag_signal_set() { return set_of(flag_signals.data(), flag_signals.data() + flag_signal_count); }

}  // namespace

void attach_signal_handlers(TerminalIo& io, int wake_fd, int output_fd, const termios& modes) {
  modes_before = modes;
  wake_write_fd = wake_fd;
  crash_output_fd = output_fd;
  raw_modes_set = false;
  shared_output_fd = -1;
  handler_io = &io;
}

void detach_signal_handlers() {
  handler_io = nullptr;
  wake_write_fd = crash_output_fd = shared_output_fd = -1;
  raw_modes_set = false;
}

void note_raw_modes(bool set) { raw_modes_set = set; }

void note_output_flags(int fd, int flags) {
  shared_output_flags = flags;
  shared_output_fd = fd;
}

void install_flag_handlers(TerminalIo& io) {
  list_flag_signals();
  for (std::size_t i = 0; i < flag_signal_count; ++i) {
    Handled& handled = flag_signals[i];
    struct sigaction current{};
    if (io.sigaction(handled.signal, nullptr, &current) != 0) fail("sigaction");
    if (inherited_ignore_stands(handled.signal) && current.sa_handler == SIG_IGN) continue;
    struct sigaction action{};
    action.sa_handler = on_flag_signal;
    sigemptyset(&action.sa_mask);
    if (io.sigaction(handled.signal, &action, &handled.previous) != 0) fail("sigaction");
    handled.installed = true;
  }
}

void uninstall_flag_handlers(TerminalIo& io) {
  sigset_t set = flag_signal_set();
  bool blocked = io.sigprocmask(SIG_BLOCK, &set, nullptr) == 0;
  int error = errno;
  bool restored = true;
  for (std::size_t i = 0; i < flag_signal_count; ++i) {
    Handled& handled = flag_signals[i];
    if (handled.installed && io.sigaction(handled.signal, &handled.previous, nullptr) != 0) {
      restored = false;
      error = errno;
    }
    handled.installed = false;
  }
  errno = error;
  if (!blocked) fail("sigprocmask");
  if (!restored) fail("sigaction");
}

void unblock_handled_signals(TerminalIo& io) {
  sigset_t set = flag_signal_set();
  for (const Handled& crash : crash_signals) sigaddset(&set, crash.signal);
  if (io.sigprocmask(SIG_UNBLOCK, &set, nullptr) != 0) fail("sigprocmask");
}

void install_crash_handlers(TerminalIo& io) {
  list_crash_signals();
  for (Handled& crash : crash_signals) {
    struct sigaction action{};
    action.sa_sigaction = on_crash_signal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    if (io.sigaction(crash.signal, &action, &crash.previous) != 0) fail("sigaction");
    crash.installed = true;
  }
}

void uninstall_crash_handlers(TerminalIo& io) {
  bool restored = true;
  for (Handled& crash : crash_signals) {
    if (crash.installed && io.sigaction(crash.signal, &crash.previous, nullptr) != 0) restored = false;
    crash.installed = false;
  }
  if (!restored) fail("sigaction");
}

void ensure_alternate_stack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) return;
  alignas(16) static std::array<char, 64 * 1024> stack;
  stack_t ours{};
  ours.ss_sp = stack.data();
  ours.ss_size = stack.size();
  if (sigaltstack(&ours, nullptr) != 0) fail("sigaltstack");
}

void die_by_signal(int signal) {
  struct sigaction action{};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);  // should it fail, the exit below says the same
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace console
