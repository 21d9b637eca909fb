#include "console/hosts/posix/terminal_host.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <system_error>

namespace console {
namespace {

constexpr int input_fd = STDIN_FILENO;
constexpr int output_fd = STDOUT_FILENO;
using Millis = std::chrono::milliseconds;

bool host_exists = false;

// A break or termination is pending: the run is on its way out.
bool ending() { return signal_flags.termination_signal.load() != 0 || signal_flags.break_requested.load(); }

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

[[noreturn]] void fail(const char* call) { throw std::system_error(errno, std::generic_category(), call); }

}  // namespace

std::optional<TerminalSize> terminal_size(TerminalIo& io) { return io.size(output_fd); }

TerminalHost::TerminalHost(TerminalSize size, TerminalIo& io, std::string program_name, TerminalCharset charset)
    : io_(io), program_name_(program_name), renderer_(size.rows, size.columns, std::move(program_name), charset) {
  set_up();
}

// Each step pushes its undo before it is taken, or as soon as it has taken effect.
void TerminalHost::set_up() {
  if (host_exists) throw std::logic_error("one terminal host per process");
  if (io_.tcgetattr(input_fd, &saved_modes_) != 0) fail("tcgetattr");
  raw_modes_ = raw_modes(saved_modes_);
  host_exists = true;
  exit_steps_.push([] { host_exists = false; });
  signal_flags.break_requested = false;
  signal_flags.termination_signal = 0;
  signal_flags.resize_pending = signal_flags.suspend_requested = signal_flags.continued = false;

  int fds[2];
  if (io_.pipe(fds) != 0) fail("pipe");
  wake_read_fd_ = fds[0];
  wake_write_fd_ = fds[1];
  exit_steps_.push([this] {
    io_.close(wake_read_fd_);
    io_.close(wake_write_fd_);
    wake_read_fd_ = wake_write_fd_ = -1;
  });

  output_fd_ = io_.reopen_nonblocking(output_fd);
  bool reopened = output_fd_ >= 0;
  if (reopened) {
    exit_steps_.push([this] { io_.close(output_fd_); });
  } else {
    output_fd_ = output_fd;
  }
  attach_signal_handlers(io_, wake_write_fd_, output_fd_, saved_modes_);
  exit_steps_.push(detach_signal_handlers);
  if (!reopened) make_output_nonblocking();

  exit_steps_.push([this] { uninstall_flag_handlers(io_); });
  install_flag_handlers(io_);
  if (&io_ == &system_terminal_io()) ensure_alternate_stack();
  exit_steps_.push([this] { uninstall_crash_handlers(io_); });
  install_crash_handlers(io_);
  unblock_handled_signals(io_);

  // The undo goes first: a refused set may still have changed part of the modes.
  exit_steps_.push([this] { set_modes(saved_modes_, false); });
  set_modes(raw_modes_, true);  // keys typed before the start stay in their turn
  // The first frame sets the scroll region; the last one resets it.
  exit_steps_.push([this] { write_last_frame(); });
}

// The description of standard output is the shell's too, so its flags go back on every
// way out, before a stop and on a crash. When they cannot be changed, writes block,
// though a signal still interrupts them.
void TerminalHost::make_output_nonblocking() {
  int flags = io_.status_flags(output_fd);
  if (flags < 0 || (flags & O_NONBLOCK) != 0) return;
  exit_steps_.push([this, flags] {
    shared_output_flags_.reset();
    note_output_flags(-1, 0);
    if (io_.set_status_flags(output_fd, flags) != 0) fail("fcntl");
  });
  note_output_flags(output_fd, flags);
  shared_output_flags_ = flags;
  if (io_.set_status_flags(output_fd, flags | O_NONBLOCK) != 0) {
    shared_output_flags_.reset();
    note_output_flags(-1, 0);
  }
}

// Checked: a terminal left in the wrong modes must not go unnoticed. tcsetattr reports
// success when any part took, so the modes are read back.
void TerminalHost::set_modes(const termios& modes, bool raw) {
  if (raw) note_raw_modes(true);  // a crash from here on puts the saved modes back
  int result;
  do {
    result = io_.tcsetattr(input_fd, TCSANOW, &modes);
  } while (result != 0 && errno == EINTR);  // stopped in the background, then continued
  termios now{};
  if (result != 0 || io_.tcgetattr(input_fd, &now) != 0) fail("tcsetattr");
  if (!same_modes(now, modes)) throw std::runtime_error("tcsetattr: the terminal did not take the modes");
  if (!raw) note_raw_modes(false);
}

void TerminalHost::report_failure(const std::string& what) const {
  std::fprintf(stderr, "%s%scould not restore the terminal: %s\n", program_name_.c_str(),
               program_name_.empty() ? "" : ": ", what.c_str());
}

TerminalHost::~TerminalHost() { finish(); }

void TerminalHost::finish() {
  if (finished_) return;
  finished_ = true;
  if (std::optional<std::string> failure = exit_steps_.run()) report_failure(*failure);
}

const TerminalPicture* TerminalHost::believed_picture() const {
  bool known = renderer_.knows_picture() && !signal_flags.resize_pending.load() && !signal_flags.continued.load();
  return known ? &renderer_.picture() : nullptr;
}

void TerminalHost::write_last_frame() { hand_back(Cut::never); }

// The last frame, then the bytes that give the terminal back (ASCII, the scroll region,
// the cursor) in a write of their own, all within exit_deadline: a frame that runs into
// its share is dropped, and the hand-back still gets the rest.
TerminalHost::Written TerminalHost::hand_back(Cut cut) {
  Millis give_up = io_.now() + exit_deadline;
  Written frame = write_out(renderer_.frame(last_screen_), cut, exit_deadline - hand_back_share);
  if (frame != Written::all) renderer_.invalidate();
  if (frame == Written::cut) return frame;
  return write_out(renderer_.hand_back(last_screen_), cut, std::max(give_up - io_.now(), Millis(0)));
}

void TerminalHost::present(const Screen& screen) {
  last_screen_ = screen;
  if (finished_) return;
  for (;;) {
    take_pending_signals();
    if (output_broken_) repaint_pending_ = false;
    // A break or termination is on its way out: the way out draws the last frame.
    if (output_broken_ || leaving_ || ending()) return;
    Written written = write_out(renderer_.frame(screen), Cut::on_ending_or_suspend, std::nullopt);
    if (written == Written::all) {
      repaint_pending_ = false;
      return;
    }
    // The rest of the frame is dropped, so what the terminal shows is unknown.
    renderer_.invalidate();
  }
}

void TerminalHost::take_pending_signals() {
  if (finished_) return;
  if (signal_flags.suspend_requested.exchange(false)) suspend();
  if (signal_flags.continued.load()) resume();
  if (signal_flags.resize_pending.exchange(false)) apply_resize();
}

// Stops as the suspend key would, with the terminal as the shell expects it; a run
// that is ending anyway does not stop.
void TerminalHost::suspend() {
  if (leaving_ || ending()) return;
  if (hand_back(Cut::on_ending) == Written::cut) return;
  try {
    set_modes(saved_modes_, false);
  } catch (const std::exception& failure) {
    report_failure(failure.what());
  }
  if (shared_output_flags_ && io_.set_status_flags(output_fd, *shared_output_flags_) != 0) {
    report_failure(std::system_error(errno, std::generic_category(), "fcntl").what());
  }
  struct sigaction stop{};
  struct sigaction ours{};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  if (io_.sigaction(SIGTSTP, &stop, &ours) == 0) {
    io_.raise(SIGTSTP);  // returns after SIGCONT, or at once in an orphaned process group
    // Should ours not come back, a later SIGTSTP stops the program as it stands.
    if (io_.sigaction(SIGTSTP, &ours, nullptr) != 0) report_failure("sigaction: the suspend handler is lost");
  }
  // Refused, writes block as when it was refused at set-up; a signal still interrupts them.
  if (shared_output_flags_ && io_.set_status_flags(output_fd, *shared_output_flags_ | O_NONBLOCK) != 0) {
    shared_output_flags_.reset();
  }
  resume();
}

// After our own stop or anyone's SIGSTOP: raw modes again and a full repaint.
void TerminalHost::resume() {
  signal_flags.continued = false;
  try {
    set_modes(raw_modes_, true);
  } catch (const std::exception&) {
    input_ended();  // keys cannot be read as keys: the run ends as at the end of input
  }
  renderer_.invalidate();
  signal_flags.resize_pending = true;  // it may have changed meanwhile
  repaint_pending_ = true;
}

void TerminalHost::apply_resize() {
  if (std::optional<TerminalSize> size = terminal_size(io_)) {
    renderer_.resize(size->rows, size->columns);
  } else {
    renderer_.invalidate();
  }
  repaint_pending_ = true;
}

HostEvent TerminalHost::wait_key() {
  for (;;) {
    HostEvent interrupt = poll_interrupt();
    if (interrupt.kind != HostEvent::Kind::none) return interrupt;
    if (repaint_pending_ && !leaving_ && !finished_) {
      present(last_screen_);
      continue;  // a signal may have cut the repaint
    }
    if (std::optional<Key> key = decoder_.next()) return HostEvent{HostEvent::Kind::key, *key};
    if (closed_ || finished_) return HostEvent{HostEvent::Kind::closed};
    wait_for_input();
  }
}

void TerminalHost::wait_for_input() {
  int timeout_ms = -1;
  if (std::optional<Millis> deadline = decoder_.deadline()) {
    timeout_ms = static_cast<int>(std::clamp<long long>((*deadline - io_.now()).count(), 0, 1000));
  }
  pollfd fds[2] = {{input_fd, POLLIN, 0}, {wake_read_fd_, POLLIN, 0}};
  int ready = io_.poll(fds, 2, timeout_ms);
  if (ready < 0) {
    if (errno != EINTR) input_ended();  // keys can no longer be waited for
    return;
  }
  if (ready == 0) decoder_.expire(io_.now());
  if (fds[1].revents != 0) drain_wake_pipe();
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

void TerminalHost::drain_wake_pipe() {
  char bytes[64];
  while (io_.read(wake_read_fd_, bytes, sizeof bytes) > 0) {
  }
}

HostEvent TerminalHost::poll_interrupt() {
  take_pending_signals();
  if (int signal = signal_flags.termination_signal.load(); signal != 0) {
    leaving_ = true;
    return HostEvent{HostEvent::Kind::terminate, {}, signal};
  }
  if (signal_flags.break_requested.exchange(false)) {
    leaving_ = true;
    return HostEvent{HostEvent::Kind::break_key};
  }
  return HostEvent{HostEvent::Kind::none};
}

void TerminalHost::discard_input() {
  if (io_.tcflush(input_fd, TCIFLUSH) != 0) drop_waiting_input();
  decoder_.clear();
}

// What tcflush would have dropped, read and dropped instead; bounded, as keys may keep coming.
void TerminalHost::drop_waiting_input() {
  for (int reads = 0; reads < 64 && !closed_; ++reads) {
    pollfd fds[1] = {{input_fd, POLLIN, 0}};
    if (io_.poll(fds, 1, 0) <= 0 || (fds[0].revents & POLLIN) == 0) return;
    char bytes[256];
    if (io_.read(input_fd, bytes, sizeof bytes) <= 0) return;
  }
}

// One frame, one buffer: partial writes and interruptions only resume it, unless what
// `cut` names is pending or the deadline passes.
TerminalHost::Written TerminalHost::write_out(std::string_view bytes, Cut cut, std::optional<Millis> deadline) {
  std::optional<Millis> give_up;
  if (deadline) give_up = io_.now() + *deadline;
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (output_broken_) return Written::broken;
    bool cut_now = (cut != Cut::never && ending()) ||
                   (cut == Cut::on_ending_or_suspend && signal_flags.suspend_requested.load());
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
      pollfd fds[2] = {{output_fd_, POLLOUT, 0}, {wake_read_fd_, POLLIN, 0}};
      int ready = io_.poll(fds, 2, timeout_ms);
      if (ready < 0 && errno != EINTR) {
        output_broken_ = true;  // the terminal cannot be waited for: a retry would spin
      } else if (ready > 0 && fds[1].revents != 0) {
        drain_wake_pipe();
      }
    } else {
      output_broken_ = true;  // the terminal is gone: nothing more can be shown
    }
  }
  return Written::all;
}

}  // namespace console
