#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/render/cp437.hpp"
#include "console/hosts/posix/terminal_host.hpp"
#include "console/hosts/posix/terminal_io.hpp"
#include "tests/support/utf8.hpp"
#include "tests/support/vt_emulator.hpp"

namespace fake_terminal {

constexpr int input_fd = 0;
constexpr int shared_output_fd = 1;
constexpr int wake_read_fd = 10;
constexpr int wake_write_fd = 11;
constexpr int output_fd = 12;
constexpr int columns = 80;
constexpr int max_rows = 40;
constexpr long max_calls = 200000;  // far beyond any run the tests make: the host spins

// Hands the terminal model whole sequences and characters, as a terminal parses them:
// an ESC inside an unfinished sequence starts a new one, and a cut UTF-8 character
// shows as U+FFFD.
class TerminalStream {
 public:
  explicit TerminalStream(int rows) : model_(std::make_unique<VtEmulator>(rows)) {}
  // A terminal of ISO-8859-1, with the line-drawing set, from here on.
  void take_latin1() {
    latin1_ = true;
    model_->take_latin1();
  }

  void feed(std::string_view bytes) {
    for (char c : bytes) take(static_cast<std::uint8_t>(c));
  }
  // The terminal changed size: what it shows counts as unknown.
  void resize(int rows) {
    bool line_drawing = model_->line_drawing_on();  // the set is the terminal's state, not the screen's
    model_ = std::make_unique<VtEmulator>(rows);
    if (latin1_) {
      model_->take_latin1();
      if (line_drawing) model_->feed("\x1b(0");
    }
  }
  const VtEmulator& model() const { return *model_; }

 private:
  void take(std::uint8_t byte) {
    if (!pending_.empty() && pending_[0] == '\x1b') {
      if (byte == 0x1b) {
        pending_.clear();  // aborted
      } else if (pending_.size() == 1 && byte != '[') {
        pending_ += static_cast<char>(byte);
        if (byte == '(') return;  // a character set follows
        return flush();
      } else if (pending_[1] == '(') {
        pending_ += static_cast<char>(byte);
        return flush();
      } else {
        pending_ += static_cast<char>(byte);
        if (pending_.size() > 2 && byte >= 0x40 && byte <= 0x7E) flush();
        return;
      }
    } else if (!pending_.empty()) {  // inside a UTF-8 character
      if ((byte & 0xC0) == 0x80) {
        pending_ += static_cast<char>(byte);
        if (pending_.size() == utf8_length_) flush();
        return;
      }
      pending_ = utf8(U'\uFFFD');
      flush();
    }
    if (byte == 0x1b) {
      pending_ = "\x1b";
    } else if (!latin1_ && byte >= 0xC0 && byte < 0xF8) {
      pending_ = std::string(1, static_cast<char>(byte));
      utf8_length_ = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    } else {
      pending_ = std::string(1, static_cast<char>(byte));
      flush();
    }
  }
  void flush() {
    model_->feed(pending_);
    model_->allow_new_reset();
    pending_.clear();
  }

  std::unique_ptr<VtEmulator> model_;
  std::string pending_;
  std::size_t utf8_length_ = 0;
  bool latin1_ = false;
};

inline termios cooked_modes() {
  termios modes{};
  modes.c_iflag = ICRNL | IXON;
  modes.c_oflag = OPOST | ONLCR;
  modes.c_cflag = CS8 | CREAD;
  modes.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
  modes.c_cc[VINTR] = 3;
  modes.c_cc[VQUIT] = 28;
  modes.c_cc[VSUSP] = 26;
  modes.c_cc[VMIN] = 1;
  return modes;
}

inline bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

inline bool same_action(const struct sigaction& a, const struct sigaction& b) {
  return a.sa_handler == b.sa_handler && a.sa_flags == b.sa_flags;
}

constexpr int flag_signals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT,
                                SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGXCPU,  SIGVTALRM};
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr int last_signal = 64;

// What terminals send besides keys, and keys in their rarer forms.
constexpr std::array<std::string_view, 16> input_pieces{
    "\x1b]11;rgb:0000/0000/0000\x1b\\", "\x1b]11;rgb:0000/0000/0000\x07", "\x1bP1$r0m\x1b\\", "\x1b_G;OK\x1b\\",
    "\x9d" "0;t\x9c",                   "\xc2\x9b?62c",                  "\x1b[M !!",            "\x1b[<0;3;4M",
    "\x1b[200~12\r18\r",               "\x1b[201~",                      "\x1bOq",               "\x1bOM",
    "\x1b\r",                          "\x1b\x7f",                       "\x1b\xc3\xa7",         "\x9b" "D",
};

// The decisions the fake takes at each system call; none left: nothing more happens but
// what the test set up (the fuzzer reads them from its input).
class FakeChoices {
 public:
  FakeChoices() = default;
  FakeChoices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
  bool exhausted() const { return at_ >= size_; }

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t at_ = 0;
};

// A POSIX terminal for the terminal host to run on in-process: its modes, signal actions
// and mask, descriptors and output flags kept as the system keeps them, what is written
// fed to a terminal model, and a clock that moves only when a wait times out or the
// choices say so. When the choices are used up, output drains, a wait with a deadline
// times out, and one without hangs the terminal up. Each broken property goes to
// `on_fault` (the fuzzer aborts there; a test records it).
class FakeTerminal final : public console::TerminalIo {
 public:
  using Millis = std::chrono::milliseconds;
  // The calls a test can make fail.
  enum class Call { tcgetattr, tcsetattr, pipe, sigaction, sigprocmask };

  explicit FakeTerminal(FakeChoices choices = {}, std::function<void(const std::string&)> on_fault = {})
      : choices_(choices), on_fault_(std::move(on_fault)), stream_(25) {
    rows_ = 25 + next() % 16;
    stream_.resize(rows_);
    std::uint8_t start = next();
    for (int signal : flag_signals) actions_[signal].sa_handler = SIG_DFL;
    for (int signal : crash_signals) actions_[signal].sa_handler = SIG_DFL;
    if (start & 1) actions_[SIGHUP].sa_handler = SIG_IGN;  // under nohup
    if (start & 2) actions_[SIGTSTP].sa_handler = SIG_IGN;
    reopen_fails_ = (start & 4) != 0;  // out of descriptors, or no right to open it
    sigemptyset(&mask_);
    if (start & 8) {  // an inherited mask
      sigaddset(&mask_, SIGINT);
      sigaddset(&mask_, SIGWINCH);
    }
    if (start & 16) actions_[SIGPIPE].sa_handler = actions_[SIGUSR2].sa_handler = SIG_IGN;
    if (start & 32) take_latin1();
    crash_allowed_ = (start & 64) != 0;
    initial_actions_ = actions_;
    modes_ = initial_modes_ = cooked_modes();
  }

  void watch(const console::TerminalHost* host) { host_ = host; }

  // The `nth` call of that kind (counted from the start) fails with `error`.
  void fail_call(Call call, int nth, int error) { failing_[call] = Failing{nth, error}; }
  // Nobody reads the output: writes find it full and no wait sees it drain; when the
  // host then waits without a deadline, a SIGTERM comes instead of the hang-up.
  void stall_output() {
    output_stalls_ = true;
    writable_ = false;
  }
  // A slow reader: a write takes at most `bytes`, and the output has room again only
  // `every` later.
  void slow_output(std::size_t bytes, Millis every) {
    slow_bytes_ = bytes;
    slow_every_ = every;
  }
  // The terminal is ISO-8859-1 (the model too), where frames use the line-drawing set;
  // charset() is then what the host is to be given.
  void take_latin1() {
    stream_.take_latin1();
    latin1_ = true;
    console::GlyphTable table(charset());
    for (int code = 0; code < 256; ++code) {
      const console::SentGlyph& glyph = table[static_cast<std::uint8_t>(code)];
      VtEmulator cell(1, U' ');
      cell.take_latin1();
      cell.feed(std::string(glyph.line_drawing ? "\x1b(0" : "") + std::string(glyph.text()));
      shown_glyphs_[static_cast<std::size_t>(code)] = cell.at(1, 1);
    }
  }
  console::TerminalCharset charset() const {
    return latin1_ ? console::TerminalCharset{console::Charset::latin1, true} : console::TerminalCharset{};
  }
  // `signal` comes once the clock reaches `when`, or when the host would otherwise wait for
  // a key that never comes.
  void deliver_at(Millis when, int signal) { scheduled_ = Scheduled{when, signal}; }
  // Whether the host's last write on the terminal took all it was given: then whatever it
  // wanted the terminal to end with got there.
  bool last_write_whole() const { return last_write_whole_; }
  void type(std::string_view bytes) { input_.insert(input_.end(), bytes.begin(), bytes.end()); }
  const std::string& output() const { return output_; }
  const VtEmulator& model() const { return stream_.model(); }
  Millis clock() const { return clock_; }
  const std::vector<std::string>& faults() const { return faults_; }
  bool raw() const { return (modes_.c_lflag & ICANON) == 0; }

  // After the host is gone: everything as it was.
  void check_restored() {
    check(same_modes(modes_, initial_modes_), "the terminal's modes were not restored");
    for (const auto& [signal, action] : initial_actions_)
      check(same_action(actions_.at(signal), action), "the action of signal %d was not restored", signal);
    check(open_.empty(), "%zu descriptors left open", open_.size());
    check(shared_flags_ == 0, "standard output's flags were not restored");
    check(crashed_ || !last_write_whole_ || !stream_.model().line_drawing_on(),
          "the way out left the line-drawing set on");
  }
  // From a break or termination to the end of the way out.
  void check_ended_in_time() {
    if (!ending_since_ || crashed_) return;  // a crash ends the process there and then
    Millis took = clock_ - *ending_since_;
    check(took <= console::TerminalHost::exit_deadline, "ended %lld ms after a break or termination",
          static_cast<long long>(took.count()));
  }

  ssize_t read(int fd, void* buffer, std::size_t size) override {
    count_call();
    if (fd == wake_read_fd) {
      if (pipe_bytes_ == 0) return fail(EAGAIN);
      std::size_t n = std::min(size, pipe_bytes_);
      pipe_bytes_ -= n;
      return static_cast<ssize_t>(n);
    }
    check(fd == input_fd, "read from fd %d", fd);
    if (!input_.empty()) {
      std::size_t n = std::min({size, input_.size(), static_cast<std::size_t>(1 + next() % 64)});
      for (std::size_t i = 0; i < n; ++i) {
        static_cast<char*>(buffer)[i] = input_.front();
        input_.pop_front();
      }
      return static_cast<ssize_t>(n);
    }
    if (hung_up_) return 0;
    return fail(EAGAIN);
  }

  ssize_t write(int fd, const void* bytes, std::size_t size) override {
    count_call();
    if (fd == wake_write_fd) {  // from a signal handler
      if (pipe_bytes_ >= 4096) return fail(EAGAIN);
      pipe_bytes_ += size;
      return static_cast<ssize_t>(size);
    }
    check(fd == (reopen_fails_ ? shared_output_fd : output_fd), "write to fd %d", fd);
    last_write_whole_ = false;
    if (hung_up_) return fail(EIO);
    if (!writable_) {
      check(fd != shared_output_fd || (shared_flags_ & O_NONBLOCK) != 0,
            "a blocking write to output that nobody reads");
      return fail(EAGAIN);
    }
    std::size_t n = size;
    switch (exhausted() ? 7 : next() % 8) {
      case 0: n = std::min<std::size_t>(size, 1 + next()); break;  // a short write
      case 1: deliver_some_signal(); return fail(EINTR);
      case 2: writable_ = false; return fail(EAGAIN);
      default: break;
    }
    if (slow_bytes_ > 0) {
      n = std::min(n, slow_bytes_);
      writable_ = false;
    }
    stream_.feed(std::string_view(static_cast<const char*>(bytes), n));
    output_.append(static_cast<const char*>(bytes), n);
    last_write_whole_ = n == size;
    return static_cast<ssize_t>(n);
  }

  int poll(pollfd* fds, nfds_t count, int timeout_ms) override {
    count_call();
    if (ending_since_) check(timeout_ms >= 0, "waits without a deadline after a break or termination");
    bool key_wait = false;
    for (nfds_t i = 0; i < count; ++i) key_wait = key_wait || fds[i].fd == input_fd;
    if (key_wait) {
      check_picture();
      check(!sigismember(&mask_, SIGINT) && !sigismember(&mask_, SIGWINCH),
            "waits for a key with the break or resizes blocked");
    }
    std::optional<Millis> times_out;
    if (timeout_ms >= 0) times_out = clock_ + Millis(timeout_ms);
    for (;;) {
      if (scheduled_ && (clock_ >= scheduled_->when || (key_wait && exhausted() && input_.empty() && !times_out))) {
        clock_ = std::max(clock_, scheduled_->when);
        int signal = scheduled_->signal;
        scheduled_.reset();
        deliver(signal);
        return fail(EINTR);
      }
      if (int ready = readiness(fds, count); ready > 0) return ready;
      if (slow_bytes_ > 0 && !writable_ && !output_stalls_ && exhausted()) {
        Millis room_at = clock_ + slow_every_;
        if (scheduled_) room_at = std::min(room_at, std::max(clock_, scheduled_->when));
        if (times_out && *times_out < room_at) {
          clock_ = *times_out;
          return 0;
        }
        if (clock_ + slow_every_ <= room_at) writable_ = true;
        clock_ = room_at;
        continue;
      }
      if (exhausted()) {
        if (!writable_ && !output_stalls_) {
          writable_ = true;
        } else if (times_out) {
          clock_ = *times_out;
          return 0;
        } else if (output_stalls_ && !terminated_) {
          terminated_ = true;
          deliver(SIGTERM);
          return fail(EINTR);
        } else {
          hang_up();
        }
        continue;
      }
      switch (next() % 8) {
        case 0:
        case 1: {  // keys typed, some time later
          clock_ += Millis(next() % 80);
          if (times_out) clock_ = std::min(clock_, *times_out);
          if (next() % 4 == 0) {
            std::string_view piece = input_pieces[next() % input_pieces.size()];
            input_.insert(input_.end(), piece.begin(), piece.end());
            break;
          }
          for (int n = 1 + next() % 8; n > 0 && !exhausted(); --n) input_.push_back(static_cast<char>(next()));
          break;
        }
        case 2: deliver_some_signal(); return fail(EINTR);
        case 3:
          rows_ = 25 + next() % (max_rows - 24);
          stream_.resize(rows_);
          deliver(SIGWINCH);
          return fail(EINTR);
        case 4: writable_ = !output_stalls_; break;  // the reader caught up
        case 5:
          if (times_out) {
            clock_ = *times_out;
            return 0;
          }
          break;
        case 6: deliver(SIGCONT); return fail(EINTR);  // after someone's SIGSTOP
        case 7:
          if (next() % 8 == 0) hang_up();
          if (crash_allowed_ && !crashed_ && next() % 16 == 0) return crash();
          break;
      }
    }
  }

  int tcgetattr(int fd, termios* modes) override {
    count_call();
    if (fails(Call::tcgetattr)) return -1;
    check(fd == input_fd, "tcgetattr on fd %d", fd);
    *modes = modes_;
    return 0;
  }
  int tcsetattr(int fd, int, const termios* modes) override {
    count_call();
    check(fd == input_fd, "tcsetattr on fd %d", fd);
    if (fails(Call::tcsetattr)) return -1;
    if (!exhausted() && next() % 16 == 0) {
      deliver_some_signal();
      return fail(EINTR);
    }
    modes_ = *modes;
    return 0;
  }
  int tcflush(int, int) override {
    count_call();
    input_.clear();
    return 0;
  }
  std::optional<console::TerminalSize> size(int) override { return console::TerminalSize{columns, rows_}; }

  int sigaction(int signal, const struct sigaction* action, struct sigaction* previous) override {
    if (action != nullptr && fails(Call::sigaction)) return -1;
    if (previous != nullptr) *previous = actions_[signal];
    if (action != nullptr) actions_[signal] = *action;
    return 0;
  }
  int sigprocmask(int how, const sigset_t* set, sigset_t* previous) override {
    if (fails(Call::sigprocmask)) return -1;
    if (previous != nullptr) *previous = mask_;
    if (set == nullptr) return 0;
    for (int signal = 1; signal <= last_signal; ++signal) {
      if (!sigismember(set, signal)) continue;
      if (how == SIG_BLOCK) sigaddset(&mask_, signal);
      if (how == SIG_UNBLOCK) sigdelset(&mask_, signal);
    }
    if (how == SIG_SETMASK) mask_ = *set;
    return 0;
  }
  int raise(int signal) override {
    deliver(signal);
    return 0;
  }
  int pipe(int fds[2]) override {
    if (fails(Call::pipe)) return -1;
    fds[0] = wake_read_fd;
    fds[1] = wake_write_fd;
    open_.insert(wake_read_fd);
    open_.insert(wake_write_fd);
    return 0;
  }
  int close(int fd) override {
    check(open_.erase(fd) == 1, "closes fd %d, which is not open", fd);
    return 0;
  }
  int reopen_nonblocking(int) override {
    if (reopen_fails_) return fail(EMFILE);
    open_.insert(output_fd);
    return output_fd;
  }
  int status_flags(int fd) override {
    check(fd == shared_output_fd, "status flags of fd %d", fd);
    return shared_flags_;
  }
  int set_status_flags(int fd, int flags) override {
    check(fd == shared_output_fd, "sets the status flags of fd %d", fd);
    shared_flags_ = flags;
    return 0;
  }
  Millis now() override { return clock_; }

 private:
  struct Failing {
    int nth = 0;
    int error = 0;
  };

  std::uint8_t next() { return choices_.next(); }
  bool exhausted() const { return choices_.exhausted(); }
  static int fail(int error) {
    errno = error;
    return -1;
  }
  // Whether this call of that kind is one the test made fail (errno set).
  bool fails(Call call) {
    int made = ++calls_of_[call];
    auto failing = failing_.find(call);
    if (failing == failing_.end() || made != failing->second.nth) return false;
    errno = failing->second.error;
    return true;
  }
  [[gnu::format(printf, 3, 4)]] void check(bool ok, const char* format, ...) {
    if (ok) return;
    char message[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    faults_.emplace_back(message);
    if (on_fault_) on_fault_(message);
  }
  // A host that spins is let go: the terminal hangs up, so that it can leave.
  void count_call() {
    if (++calls_ != max_calls) return;
    check(false, "more than %ld system calls: the host spins", max_calls);
    hang_up();
  }

  // As a crash signal would, from inside a system call: the restore, checked, then the
  // end of the terminal (the process would be gone).
  int crash() {
    crashed_ = true;
    console::restore_after_crash(*this);
    check(same_modes(modes_, initial_modes_), "a crash left the terminal's modes changed");
    check(shared_flags_ == 0, "a crash left standard output's flags changed");
    check(!last_write_whole_ || !stream_.model().line_drawing_on(), "a crash left the line-drawing set on");
    check(!last_write_whole_ || stream_.model().cursor_visible(), "a crash left the cursor hidden");
    hang_up();
    return fail(EINTR);
  }

  void hang_up() {
    if (hung_up_) return;
    hung_up_ = true;
    deliver(SIGHUP);
  }

  int readiness(pollfd* fds, nfds_t count) const {
    int ready = 0;
    for (nfds_t i = 0; i < count; ++i) {
      short events = 0;
      if (fds[i].fd == input_fd && (!input_.empty() || hung_up_)) events = hung_up_ ? POLLIN | POLLHUP : POLLIN;
      if (fds[i].fd == wake_read_fd && pipe_bytes_ > 0) events = POLLIN;
      if (fds[i].fd == (reopen_fails_ ? shared_output_fd : output_fd) && (writable_ || hung_up_)) events = hung_up_ ? POLLERR : POLLOUT;
      fds[i].revents = static_cast<short>(events & (fds[i].events | POLLHUP | POLLERR));
      if (fds[i].revents != 0) ++ready;
    }
    return ready;
  }

  void deliver_some_signal() {
    constexpr int choices[] = {SIGINT, SIGTERM, SIGHUP,  SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT, SIGWINCH,
                               SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGXCPU,  SIGVTALRM};
    std::uint8_t choice = next();
    deliver(choice % 16 < 14 ? choices[choice % 16] : SIGRTMIN + choice % 4);
  }

  void deliver(int signal) {
    if (sigismember(&mask_, signal)) return;  // blocked: dropped with the process
    struct sigaction& action = actions_[signal];
    if (action.sa_handler == SIG_IGN) return;
    if (action.sa_handler == SIG_DFL) return default_action(signal);
    bool ending = signal != SIGWINCH && signal != SIGTSTP && signal != SIGCONT;
    if (ending && !ending_since_) ending_since_ = clock_;
    action.sa_handler(signal);
  }

  void default_action(int signal) {
    if (signal == SIGWINCH || signal == SIGCONT) return;
    if (signal == SIGTSTP) {  // the process stops until the shell continues it
      check(same_modes(modes_, initial_modes_), "stopped with the terminal's modes changed");
      check(shared_flags_ == 0, "stopped with standard output's flags changed");
      stream_.resize(rows_);  // the shell wrote over the screen meanwhile
      deliver(SIGCONT);
      return;
    }
    // Before the handlers are in place or after they are gone: harmless while the modes
    // are the terminal's own, and then taken as never sent.
    check(same_modes(modes_, initial_modes_), "signal %d ends the process with the modes changed", signal);
  }

  // What the host believes against what the terminal model shows.
  void check_picture() {
    const console::TerminalPicture* picture = host_ != nullptr && !crashed_ ? host_->believed_picture() : nullptr;
    if (picture == nullptr) return;  // unknown, or the process would be gone
    const VtEmulator& model = stream_.model();
    check(!model.line_drawing_on(), "waits for a key with the line-drawing set on");
    for (int row = 1; row <= console::Screen::rows; ++row) {
      for (int column = 1; column <= columns; ++column) {
        std::int16_t code = picture->cells[row - 1][column - 1];
        if (code == console::TerminalPicture::unknown) continue;
        std::string believed = latin1_ ? utf8(shown_glyphs_[static_cast<std::size_t>(code)])
                                       : std::string(console::cp437_to_utf8(static_cast<std::uint8_t>(code)));
        check(utf8(model.at(row, column)) == believed, "cell %d,%d: the terminal shows U+%04X, the host believes %s",
              row, column, static_cast<unsigned>(model.at(row, column)), believed.c_str());
      }
    }
    if (picture->cursor_known && !picture->wrap_pending) {
      check(model.cursor_row() == picture->cursor_row && model.cursor_column() == picture->cursor_column,
            "the cursor is at %d,%d, the host believes %d,%d", model.cursor_row(), model.cursor_column(),
            picture->cursor_row, picture->cursor_column);
    }
  }

  FakeChoices choices_;
  std::function<void(const std::string&)> on_fault_;
  std::vector<std::string> faults_;
  std::map<Call, Failing> failing_;
  std::map<Call, int> calls_of_;
  bool output_stalls_ = false;
  std::string output_;
  long calls_ = 0;
  int rows_ = 25;
  Millis clock_{1000};
  std::optional<Millis> ending_since_;
  termios modes_{};
  termios initial_modes_{};
  std::map<int, struct sigaction> actions_;
  std::map<int, struct sigaction> initial_actions_;
  sigset_t mask_{};
  std::set<int> open_;
  std::deque<char> input_;
  std::size_t pipe_bytes_ = 0;
  bool reopen_fails_ = false;
  int shared_flags_ = 0;
  bool writable_ = true;
  std::size_t slow_bytes_ = 0;
  Millis slow_every_{0};
  struct Scheduled {
    Millis when;
    int signal;
  };
  std::optional<Scheduled> scheduled_;
  bool last_write_whole_ = true;
  bool crash_allowed_ = false;  // a choice may make a crash signal come
  bool crashed_ = false;
  bool latin1_ = false;
  std::array<char32_t, 256> shown_glyphs_{};  // what the Latin-1 terminal shows for each code
  bool terminated_ = false;
  bool hung_up_ = false;
  TerminalStream stream_;
  const console::TerminalHost* host_ = nullptr;
};

}  // namespace fake_terminal
