#include "console/terminal/terminal_host.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "console/terminal/terminal_sequences.hpp"

namespace console {
namespace {

constexpr int input_fd = STDIN_FILENO;
constexpr int output_fd = STDOUT_FILENO;
using Millis = std::chrono::milliseconds;

// Shared with the signal handlers, which set them and wake the wait, nothing more.
// Flags are ints: gcc 12 gives riscv64 no lock-free atomic bool.
using SignalFlag = std::atomic<int>;
SignalFlag break_requested{false};
std::atomic<int> termination_signal{0};
SignalFlag resize_pending{false};
SignalFlag suspend_requested{false};
SignalFlag continued{false};
static_assert(SignalFlag::is_always_lock_free && std::atomic<int>::is_always_lock_free);
TerminalIo* handler_io = nullptr;
int wake_read_fd = -1;
int wake_write_fd = -1;
int crash_output_fd = -1;
bool host_exists = false;

// The modes to put back when a crash signal comes while ours are set.
termios modes_before{};
SignalFlag our_modes_set{false};

// INT is the break key, WINCH a resize, TSTP a suspend from outside (Ctrl-Z is a key
// here), CONT a resume; the rest ask the program to go.
constexpr std::array flag_signals{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT};
constexpr std::array crash_signals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
std::array<struct sigaction, flag_signals.size()> previous_flag_actions{};
std::array<bool, flag_signals.size()> flag_handler_installed{};
std::array<struct sigaction, crash_signals.size()> previous_crash_actions{};

void restore_modes_after_crash() noexcept {
  if (our_modes_set.load() && handler_io != nullptr) handler_io->tcsetattr(input_fd, TCSANOW, &modes_before);
}

void wake_the_wait() noexcept {
  int saved_errno = errno;
  char byte = 1;
  if (handler_io != nullptr) handler_io->write(wake_write_fd, &byte, 1);  // a full pipe is awake already
  errno = saved_errno;
}

void on_flag_signal(int signal) {
  switch (signal) {
    case SIGINT: break_requested.store(true); break;
    case SIGWINCH: resize_pending.store(true); break;
    case SIGTSTP: suspend_requested.store(true); break;
    case SIGCONT: continued.store(true); break;
    default: {
      int none = 0;
      termination_signal.compare_exchange_strong(none, signal);
    }
  }
  wake_the_wait();
}

template <std::size_t... Sizes>
constexpr auto joined(const std::array<char, Sizes>&... parts) {
  std::array<char, (Sizes + ...)> out{};
  std::size_t at = 0;
  ((std::copy(parts.begin(), parts.end(), out.begin() + static_cast<long>(at)), at += Sizes), ...);
  return out;
}

template <const std::string_view& text>
constexpr auto chars() {
  std::array<char, text.size()> out{};
  std::copy(text.begin(), text.end(), out.begin());
  return out;
}

constexpr std::string_view new_line = "\r\n";
// The scroll region reset and the cursor shown, the cursor kept where the crash left it;
// built at compile time, since the crash handler may not allocate.
constexpr auto crash_reset = joined(chars<sequence::save_cursor>(), chars<sequence::whole_screen_scrolls>(),
                                    chars<sequence::restore_cursor>(), chars<sequence::show_cursor>(),
                                    chars<new_line>());

void on_crash_signal(int signal, siginfo_t* info, void*) {
  restore_modes_after_crash();
  if (handler_io != nullptr) handler_io->write(crash_output_fd, crash_reset.data(), crash_reset.size());
  for (std::size_t i = 0; i < crash_signals.size(); ++i) {
    if (crash_signals[i] == signal) sigaction(signal, &previous_crash_actions[i], nullptr);
  }
  // A real fault recurs on return, now under the previous action (a sanitizer's report
  // or the default); a crash signal sent to us dies by the default action.
  bool fault = info != nullptr && info->si_code > 0 && signal != SIGABRT;
  if (fault) return;
  struct sigaction default_action{};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal, &default_action, nullptr);
  raise(signal);  // delivered as the handler returns
}

// The crash handler must run even when the stack itself has overflowed.
void ensure_alternate_stack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) return;
  alignas(16) static std::array<char, 64 * 1024> stack;
  stack_t ours{};
  ours.ss_sp = stack.data();
  ours.ss_size = stack.size();
  sigaltstack(&ours, nullptr);
}

sigset_t flag_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : flag_signals) sigaddset(&set, signal);
  return set;
}

void install_flag_handlers(TerminalIo& io) {
  for (std::size_t i = 0; i < flag_signals.size(); ++i) {
    int signal = flag_signals[i];
    struct sigaction current{};
    io.sigaction(signal, nullptr, &current);
    // Started under nohup, or by a shell without job control: that choice stands.
    if ((signal == SIGHUP || signal == SIGTSTP) && current.sa_handler == SIG_IGN) continue;
    struct sigaction action{};
    action.sa_handler = on_flag_signal;
    sigemptyset(&action.sa_mask);
    io.sigaction(signal, &action, &previous_flag_actions[i]);
    flag_handler_installed[i] = true;
  }
}

// A flag signal that comes after the modes are back is dropped with the process, so a
// late Ctrl-C cannot end it by the default action: they stay blocked.
void uninstall_flag_handlers(TerminalIo& io) {
  sigset_t set = flag_signal_set();
  io.sigprocmask(SIG_BLOCK, &set, nullptr);
  for (std::size_t i = 0; i < flag_signals.size(); ++i) {
    if (flag_handler_installed[i]) io.sigaction(flag_signals[i], &previous_flag_actions[i], nullptr);
    flag_handler_installed[i] = false;
  }
}

void install_crash_handlers(TerminalIo& io) {
  for (std::size_t i = 0; i < crash_signals.size(); ++i) {
    struct sigaction action{};
    action.sa_sigaction = on_crash_signal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    io.sigaction(crash_signals[i], &action, &previous_crash_actions[i]);
  }
}

void uninstall_crash_handlers(TerminalIo& io) {
  for (std::size_t i = 0; i < crash_signals.size(); ++i) io.sigaction(crash_signals[i], &previous_crash_actions[i], nullptr);
}

void drain_wake_pipe(TerminalIo& io) {
  char bytes[64];
  while (io.read(wake_read_fd, bytes, sizeof bytes) > 0) {
  }
}


// A break or termination is pending: the run is on its way out.
bool ending() { return termination_signal.load() != 0 || break_requested.load(); }

termios raw_modes(termios modes) {
  modes.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  modes.c_oflag &= ~OPOST;
  modes.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);
  // The interrupt key still raises SIGINT, and without flushing output, so a frame
  // half on its way is not lost.
  modes.c_lflag |= ISIG | NOFLSH;
  modes.c_cflag &= ~(CSIZE | PARENB);
  modes.c_cflag |= CS8;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  modes.c_cc[VSUSP] = _POSIX_VDISABLE;  // Ctrl-Z is an ordinary key (26)
  return modes;
}

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

}  // namespace

std::optional<TerminalSize> terminal_size(TerminalIo& io) { return io.size(output_fd); }

TerminalHost::TerminalHost(TerminalSize size, TerminalIo& io, std::string program_name)
    : io_(io), renderer_(size.rows, size.columns, std::move(program_name)) {
  set_up();
}

// Each step pushes its undo as soon as it has taken effect.
void TerminalHost::set_up() {
  if (host_exists) throw std::logic_error("one terminal host per process");
  if (io_.tcgetattr(input_fd, &saved_modes_) != 0) throw std::system_error(errno, std::generic_category(), "tcgetattr");
  raw_modes_ = raw_modes(saved_modes_);
  host_exists = true;
  handler_io = &io_;
  exit_steps_.push([] {
    handler_io = nullptr;
    host_exists = false;
  });
  break_requested = false;
  termination_signal = 0;
  resize_pending = suspend_requested = continued = false;

  int fds[2];
  if (io_.pipe(fds) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  wake_read_fd = fds[0];
  wake_write_fd = fds[1];
  exit_steps_.push([this] {
    io_.close(wake_read_fd);
    io_.close(wake_write_fd);
    wake_read_fd = wake_write_fd = -1;
  });

  output_fd_ = io_.reopen_nonblocking(output_fd);
  if (output_fd_ < 0) {
    output_fd_ = output_fd;  // writes then block, though a signal still interrupts them
  } else {
    exit_steps_.push([this] { io_.close(output_fd_); });
  }
  crash_output_fd = output_fd_;

  install_flag_handlers(io_);
  exit_steps_.push([this] { uninstall_flag_handlers(io_); });
  if (&io_ == &system_terminal_io()) ensure_alternate_stack();
  modes_before = saved_modes_;
  install_crash_handlers(io_);
  exit_steps_.push([this] { uninstall_crash_handlers(io_); });

  // The undo goes first: a refused set may still have changed part of the modes.
  exit_steps_.push([this] { set_modes(saved_modes_); });
  set_modes(raw_modes_);  // keys typed before the start stay in their turn
  // The first frame sets the scroll region; the last one resets it.
  exit_steps_.push([this] { write_last_frame(); });
}

// Checked: a terminal left in the wrong modes must not go unnoticed. tcsetattr reports
// success when any part took, so the modes are read back.
void TerminalHost::set_modes(const termios& modes) {
  int result;
  do {
    result = io_.tcsetattr(input_fd, TCSANOW, &modes);
  } while (result != 0 && errno == EINTR);  // stopped in the background, then continued
  termios now{};
  if (result != 0 || io_.tcgetattr(input_fd, &now) != 0) throw std::system_error(errno, std::generic_category(), "tcsetattr");
  if (!same_modes(now, modes)) throw std::runtime_error("tcsetattr: the terminal did not take the modes");
  our_modes_set = &modes == &raw_modes_;
}

TerminalHost::~TerminalHost() { finish(); }

void TerminalHost::finish() { exit_steps_.run(); }

const TerminalPicture* TerminalHost::believed_picture() const {
  bool known = picture_known_ && !resize_pending.load() && !continued.load();
  return known ? &renderer_.picture() : nullptr;
}

void TerminalHost::write_last_frame() {
  write_out(renderer_.finish(last_screen_), Cut::never, exit_deadline);
  picture_known_ = false;
}

void TerminalHost::present(const Screen& screen) {
  last_screen_ = screen;
  if (handler_io == nullptr) return;  // finished
  for (;;) {
    take_pending_signals();
    if (output_broken_) repaint_pending_ = false;
    // A break or termination is on its way out: the way out draws the last frame.
    if (output_broken_ || leaving_ || ending()) return;
    Written written = write_out(renderer_.frame(screen), Cut::on_ending_or_suspend, std::nullopt);
    if (written == Written::all) {
      picture_known_ = true;
      repaint_pending_ = false;
      return;
    }
    // The rest of the frame is dropped, so what the terminal shows is unknown.
    renderer_.invalidate();
    picture_known_ = false;
  }
}

void TerminalHost::take_pending_signals() {
  if (handler_io == nullptr) return;
  if (suspend_requested.exchange(false)) suspend();
  if (continued.load()) resume();
  if (resize_pending.exchange(false)) apply_resize();
}

// Stops as the suspend key would, with the terminal as the shell expects it; a run
// that is ending anyway does not stop.
void TerminalHost::suspend() {
  if (leaving_ || ending()) return;
  Written written = write_out(renderer_.finish(last_screen_), Cut::on_ending, exit_deadline);
  picture_known_ = false;
  if (written == Written::cut) return;
  try {
    set_modes(saved_modes_);
  } catch (const std::exception&) {
  }
  struct sigaction stop{};
  struct sigaction ours{};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  io_.sigaction(SIGTSTP, &stop, &ours);
  io_.raise(SIGTSTP);  // returns after SIGCONT, or at once in an orphaned process group
  io_.sigaction(SIGTSTP, &ours, nullptr);
  resume();
}

// After our own stop or anyone's SIGSTOP: raw modes again and a full repaint.
void TerminalHost::resume() {
  continued = false;
  try {
    set_modes(raw_modes_);
  } catch (const std::exception&) {
    input_ended();  // keys cannot be read as keys: the run ends as at the end of input
  }
  renderer_.invalidate();
  picture_known_ = false;
  resize_pending = true;  // it may have changed meanwhile
  repaint_pending_ = true;
}

void TerminalHost::apply_resize() {
  if (std::optional<TerminalSize> size = terminal_size(io_)) {
    renderer_.resize(size->rows, size->columns);
  } else {
    renderer_.invalidate();
  }
  picture_known_ = false;
  repaint_pending_ = true;
}

HostEvent TerminalHost::wait_key() {
  for (;;) {
    HostEvent interrupt = poll_interrupt();
    if (interrupt.kind != HostEvent::Kind::none) return interrupt;
    if (repaint_pending_ && !leaving_ && handler_io != nullptr) {
      present(last_screen_);
      continue;  // a signal may have cut the repaint
    }
    if (std::optional<Key> key = decoder_.next()) return HostEvent{HostEvent::Kind::key, *key};
    if (closed_ || handler_io == nullptr) return HostEvent{HostEvent::Kind::closed};
    wait_for_input();
  }
}

void TerminalHost::wait_for_input() {
  int timeout_ms = -1;
  if (std::optional<Millis> deadline = decoder_.deadline()) {
    timeout_ms = static_cast<int>(std::clamp<long long>((*deadline - io_.now()).count(), 0, 1000));
  }
  pollfd fds[2] = {{input_fd, POLLIN, 0}, {wake_read_fd, POLLIN, 0}};
  int ready = io_.poll(fds, 2, timeout_ms);
  if (ready < 0) {
    if (errno != EINTR) input_ended();
    return;
  }
  if (ready == 0) decoder_.expire(io_.now());
  if (fds[1].revents != 0) drain_wake_pipe(io_);
  if (fds[0].revents != 0) read_input();
}

void TerminalHost::read_input() {
  char bytes[256];
  ssize_t got = io_.read(input_fd, bytes, sizeof bytes);
  if (got > 0) {
    decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(got)), io_.now());
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    input_ended();  // end of input, or the terminal hung up (EIO)
  }
}

void TerminalHost::input_ended() {
  closed_ = true;
  decoder_.settle();
}

HostEvent TerminalHost::poll_interrupt() {
  take_pending_signals();
  if (int signal = termination_signal.load(); signal != 0) {
    leaving_ = true;
    return HostEvent{HostEvent::Kind::terminate, {}, signal};
  }
  if (break_requested.exchange(false)) {
    leaving_ = true;
    return HostEvent{HostEvent::Kind::break_key};
  }
  return HostEvent{HostEvent::Kind::none};
}

void TerminalHost::discard_input() {
  io_.tcflush(input_fd, TCIFLUSH);
  decoder_.clear();
}

// One frame, one buffer: partial writes and interruptions only resume it, unless what
// `cut` names is pending or the deadline passes.
TerminalHost::Written TerminalHost::write_out(std::string_view bytes, Cut cut, std::optional<Millis> deadline) {
  std::optional<Millis> give_up;
  if (deadline) give_up = io_.now() + *deadline;
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (output_broken_) return Written::broken;
    bool cut_now = (cut != Cut::never && ending()) || (cut == Cut::on_ending_or_suspend && suspend_requested.load());
    if (cut_now) return Written::cut;
    ssize_t wrote = io_.write(output_fd_, bytes.data() + done, bytes.size() - done);
    if (wrote > 0) {
      done += static_cast<std::size_t>(wrote);
    } else if (wrote < 0 && errno == EINTR) {
      continue;
    } else if (wrote < 0 && errno == EAGAIN) {
      int timeout_ms = -1;
      if (give_up) {
        Millis left = *give_up - io_.now();
        if (left.count() <= 0) return Written::timed_out;
        timeout_ms = static_cast<int>(left.count());
      }
      pollfd fds[2] = {{output_fd_, POLLOUT, 0}, {wake_read_fd, POLLIN, 0}};
      if (io_.poll(fds, 2, timeout_ms) > 0 && fds[1].revents != 0) drain_wake_pipe(io_);
    } else {
      output_broken_ = true;  // the terminal is gone: nothing more can be shown
    }
  }
  return Written::all;
}

void die_by_signal(int signal) {
  struct sigaction action{};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace console
