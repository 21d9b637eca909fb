#include "tests/e2e/job_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/pty_child.hpp"
#include "tests/support/utf8.hpp"
#include "tests/support/vt_emulator.hpp"

namespace e2e {
namespace {

using namespace std::chrono_literals;

std::string shell_quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string make_temp_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "arith-job-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(" \n") + 1);
  return text;
}

// The shell: job control on, the program as a job, `fg` whenever it stops (status 128
// + STOP, TSTP, TTIN or TTOU) once the test says go.
std::string job_script(const std::string& program, const JobOptions& options) {
  // The limits come after the pid is written, so that they bind the program alone.
  std::string start = "sh -c 'echo $$ > pid.part && mv pid.part pid; " + options.limits +
                      (options.limits.empty() ? "" : "; ") + "exec " + options.launcher +
                      (options.launcher.empty() ? "" : " ") + "\"$0\"' " + shell_quote(program);
  std::ostringstream script;
  // bash hands the terminal to its jobs through its standard error, so that stays
  // on the terminal; a shell without a prompt reports nothing there.
  script << "ulimit -c 0\n"  // SIGQUIT would dump a core
         << "set -m\n"
         // Like a user's shell, it outlives the terminal's INT and QUIT; the program gets the default.
         << "trap : INT QUIT\n"
         << "stty -g > stty_before\n"
         << (options.background ? start + " &\nstatus=150\n" : start + "\nstatus=$?\n")
         << "while :; do\n"
         << "  case $status in 147|148|149|150) ;; *) break ;; esac\n"
         << "  stty -g > stty_stopped; : > stopped\n"
         << "  while [ ! -e go ]; do sleep 0.01; done\n"
         << "  rm -f go stopped\n"
         << "  fg %% >/dev/null\n"
         << "  status=$?\n"
         << "done\n"
         // A Ctrl-C that comes after the program must not kill what records its end.
         << "trap '' INT QUIT\n"
         << "stty -g > stty_after\n"
         << "echo $status > status.part && mv status.part status\n"
         // The shell ends and closes the terminal, so the reader knows it has read all;
         // exec, since an interactive shell's exit would write "exit" on the terminal.
         << "exec true\n";
  return script.str();
}

}  // namespace

JobTerminal::JobTerminal(const std::string& program, JobOptions options)
    : dir_(make_temp_dir()), max_rows_(options.rows) {
  std::ofstream(dir_ + "/job.sh") << job_script(program, options);
  // A sanitized program's leak check at exit stops its threads with ptrace; a hang-up
  // then can leave it spinning. Leaks are the in-process tests' and the fuzzers' to find.
  const char* sanitizer = getenv("ASAN_OPTIONS");
  PtyLaunch launch;
  launch.argv = {"bash", "--norc", "--noprofile"};
  if (options.interactive_shell) launch.argv.emplace_back("-i");
  launch.argv.emplace_back("job.sh");
  launch.environment = {{"TERM", "xterm"},
                        {"ASAN_OPTIONS", std::string(sanitizer != nullptr ? sanitizer : "") +
                                             (sanitizer != nullptr ? ":" : "") + "detect_leaks=0"}};
  launch.directory = dir_;
  launch.rows = options.rows;
  std::optional<PtyChild> child = start_on_pty(launch);
  if (!child) throw std::runtime_error("no pty");
  master_ = child->master;
  shell_ = child->pid;
  slave_name_ = child->slave_name;
  reader_ = std::thread([this] { read_output(); });
}

JobTerminal::~JobTerminal() {
  // The job is a process group of its own (job control), and the shell leads the session.
  if (std::optional<std::string> pid = wait_file("pid", 0ms)) kill(-std::stoi(*pid), SIGKILL);
  end_session(shell_);
  done_ = true;
  if (reader_.joinable()) reader_.join();
  if (master_ >= 0) close(master_);
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void JobTerminal::read_output() {
  char buffer[4096];
  while (!done_) {
    int fd = master_;
    if (!reading_ || fd < 0) {
      std::this_thread::sleep_for(5ms);
      continue;
    }
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 20) <= 0) continue;
    std::size_t slow = slow_bytes_;
    ssize_t got = read(fd, buffer, slow > 0 ? std::min(slow, sizeof buffer) : sizeof buffer);
    if (slow > 0) std::this_thread::sleep_for(std::chrono::milliseconds(slow_every_ms_));
    if (got > 0) {
      std::lock_guard lock(mutex_);
      output_.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    // EIO: no slave side open. Before the shell has opened it, that is a moment; once
    // the shell has ended, it is the end: everything that held it has closed it.
    if (shell_ended_) {
      at_end_ = true;
      return;
    }
    std::this_thread::sleep_for(5ms);
  }
}

void JobTerminal::read_to_end() {
  if (looked_for_end_ || master_ < 0 || !std::filesystem::exists(dir_ + "/status")) return;
  // Waited for once: a test whose shell or reader never got there fails on what it sees.
  looked_for_end_ = true;
  shell_ended_ = until([this] { return waitpid(shell_, nullptr, WNOHANG) == shell_; });
  if (shell_ended_) until([this] { return at_end_.load(); });
}

std::optional<int> JobTerminal::program_pid(std::chrono::milliseconds timeout) {
  std::optional<std::string> pid = wait_file("pid", timeout);
  if (!pid) return std::nullopt;
  return std::stoi(*pid);
}

void JobTerminal::type(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t wrote = write(master_, bytes.data(), bytes.size());
    if (wrote < 0 && errno != EINTR) return;
    if (wrote > 0) bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
}

std::size_t JobTerminal::type_what_fits(std::string_view bytes) {
  int flags = fcntl(master_, F_GETFL);
  fcntl(master_, F_SETFL, flags | O_NONBLOCK);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t wrote = write(master_, bytes.data() + done, bytes.size() - done);
    if (wrote <= 0) break;
    done += static_cast<std::size_t>(wrote);
  }
  fcntl(master_, F_SETFL, flags);
  return done;
}

void JobTerminal::stop_reading() { reading_ = false; }

void JobTerminal::read_slowly(std::size_t bytes, std::chrono::milliseconds every) {
  slow_every_ms_ = static_cast<int>(every.count());
  slow_bytes_ = bytes;
}
void JobTerminal::resume_reading() { reading_ = true; }

void JobTerminal::resize(int rows) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = 80;
  ioctl(master_, TIOCSWINSZ, &size);
}

void JobTerminal::hang_up() {
  done_ = true;
  reader_.join();
  close(master_);
  master_ = -1;
}

namespace {

// Every byte so far through a fresh terminal model; a forget mark fills it with X.
VtEmulator replay(const std::string& output, const std::vector<std::size_t>& forget_at, int rows) {
  VtEmulator terminal(rows, U' ');
  std::size_t at = 0;
  for (std::size_t mark : forget_at) {
    terminal.feed(std::string_view(output).substr(at, mark - at));
    terminal.fill(U'X');
    terminal.allow_new_reset();
    at = mark;
  }
  terminal.feed(std::string_view(output).substr(at));
  return terminal;
}

}  // namespace

std::vector<std::string> JobTerminal::rows() {
  read_to_end();
  std::lock_guard lock(mutex_);
  VtEmulator terminal = replay(output_, forget_at_, max_rows_);
  std::vector<std::string> lines;
  for (int row = 1; row <= max_rows_; ++row) {
    std::string line;
    for (int column = 1; column <= terminal.columns(); ++column) line += utf8(terminal.at(row, column));
    lines.push_back(trimmed(line));
  }
  return lines;
}

int JobTerminal::cursor_row() {
  read_to_end();
  std::lock_guard lock(mutex_);
  return replay(output_, forget_at_, max_rows_).cursor_row();
}

bool JobTerminal::cursor_visible() {
  read_to_end();
  std::lock_guard lock(mutex_);
  return replay(output_, forget_at_, max_rows_).cursor_visible();
}

bool JobTerminal::wait_for(std::string_view text, std::chrono::milliseconds timeout) {
  text = text.substr(0, text.find_last_not_of(' ') + 1);  // rows are read without their trailing blanks
  return until(
      [&] {
        std::vector<std::string> lines = rows();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& row) { return row.find(text) != std::string::npos; });
      },
      timeout);
}

void JobTerminal::forget_screen() {
  std::lock_guard lock(mutex_);
  forget_at_.push_back(output_.size());
}

std::size_t JobTerminal::bytes_seen() {
  read_to_end();
  std::lock_guard lock(mutex_);
  return output_.size();
}

std::string JobTerminal::output() {
  read_to_end();
  std::lock_guard lock(mutex_);
  return output_;
}

bool JobTerminal::sent_escape() {
  read_to_end();
  std::lock_guard lock(mutex_);
  return output_.find('\x1b') != std::string::npos;
}

bool JobTerminal::wait_stopped(std::chrono::milliseconds timeout) { return wait_file("stopped", timeout).has_value(); }

void JobTerminal::go() { std::ofstream(dir_ + "/go") << "\n"; }

std::optional<int> JobTerminal::wait_exit(std::chrono::milliseconds timeout) {
  std::optional<std::string> status = wait_file("status", timeout);
  if (!status) return std::nullopt;
  read_to_end();
  return std::stoi(*status);
}

std::string JobTerminal::stty_before() { return trimmed(read_file("stty_before")); }
std::string JobTerminal::stty_stopped() { return trimmed(read_file("stty_stopped")); }
std::string JobTerminal::stty_after() { return trimmed(read_file("stty_after")); }

std::string JobTerminal::stty_now() {
  std::string command = "stty -g -F " + shell_quote(slave_name_) + " 2>/dev/null";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  return trimmed(out);
}

char JobTerminal::state(int pid) { return process_stat(pid).value_or("?")[0]; }

long JobTerminal::cpu_ticks(int pid) {
  std::optional<std::string> stat = process_stat(pid);
  if (!stat) return -1;
  std::istringstream fields(*stat);
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

std::string JobTerminal::read_file(const std::string& name) const {
  std::ifstream file(dir_ + "/" + name);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

std::optional<std::string> JobTerminal::wait_file(const std::string& name, std::chrono::milliseconds timeout) const {
  if (!until([&] { return std::filesystem::exists(dir_ + "/" + name); }, timeout)) return std::nullopt;
  return read_file(name);
}

}  // namespace e2e
