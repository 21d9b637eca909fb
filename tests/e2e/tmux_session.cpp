#include "tests/e2e/tmux_session.hpp"
#include "tests/e2e/unique_name.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/pty_child.hpp"

extern char** environ;

namespace e2e {
namespace {

constexpr const char* target = "main";
constexpr const char* last_title = "wrapper done";

std::string shell_quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

CommandResult run_command(const std::vector<std::string>& arguments, const std::string& error_log) {
  int out_pipe[2];
  if (pipe(out_pipe) != 0) throw std::runtime_error("pipe failed");
  // The tmux server forks from the first client: it must not keep the pipe open.
  for (int fd : out_pipe) fcntl(fd, F_SETFD, FD_CLOEXEC);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out_pipe[1]);
  CommandResult result;
  char buffer[4096];
  for (ssize_t got; (got = read(out_pipe[0], buffer, sizeof buffer)) > 0;) result.out.append(buffer, static_cast<std::size_t>(got));
  close(out_pipe[0]);
  if (spawned != 0) throw std::runtime_error("cannot start " + arguments[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

namespace {

std::string unique_socket_name() { return e2e::unique_name("arith-e2e-"); }

std::string make_temp_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "arith-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

std::string trimmed(std::string line, const char* blanks = " ") {
  line.erase(line.find_last_not_of(blanks) + 1);
  return line;
}

}  // namespace

std::string binary(const std::string& name) { return std::string(BIN_DIR) + "/" + name; }

TmuxSession::TmuxSession(const std::string& program, PaneOptions options)
    : socket_(unique_socket_name()), dir_(make_temp_dir()) {
  write_wrapper(program, options);
  unsetenv("TMUX");  // a test run from inside tmux still starts servers of its own
  tmux({"new-session", "-d", "-s", target, "-x", std::to_string(options.columns), "-y", std::to_string(options.rows),
        "sh " + shell_quote(dir_ + "/run.sh")});
  std::istringstream ids(tmux({"display-message", "-p", "-t", target, "#{pid} #{pane_pid}"}));
  ids >> server_ >> pane_;
}

TmuxSession::~TmuxSession() {
  // The pane's process leads a session: the wrapper, the program and the watch on this
  // test all end with it. Then the server, which tmux ends a moment after it answers.
  end_session(pane_);
  try {
    tmux({"kill-server"});
  } catch (...) {
  }
  if (server_ > 0) until([this] { return process_stat(server_).value_or("Z")[0] == 'Z'; });
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void TmuxSession::read_to_end() {
  if (at_end_ || pane_killed_ || !std::filesystem::exists(dir_ + "/status")) return;
  // The wrapper's last bytes set the pane's title; bytes reach tmux in order, so once
  // it shows, tmux has taken every byte the program and the wrapper wrote.
  // Waited for once: a test whose wrapper never got there fails on what it sees.
  until([this] { return tmux({"display-message", "-p", "-t", target, "#{pane_title}"}) == std::string(last_title) + "\n"; });
  at_end_ = true;
}

void TmuxSession::write_wrapper(const std::string& program, const PaneOptions& options) const {
  std::string command;
  for (const std::string& word : options.launcher) command += shell_quote(word) + " ";
  command += shell_quote(program);
  std::ofstream script(dir_ + "/run.sh");
  script << "ulimit -c 0\n"
         << "cd " << shell_quote(dir_) << "\n"
         // The shell's own stderr is kept off the pane, so its report of a signal death
         // ("Quit") does not stand where the prompt should; the program gets it back.
         << "exec 3>&2 2>/dev/null\n"
         // Like an interactive shell, the wrapper outlives the terminal's INT and QUIT,
         // which reach the whole foreground group; the program still gets the default.
         << "trap : INT QUIT\n"
         << (options.ignore_hangup ? "trap '' HUP\n" : "")
         // A sanitized program's leak check at exit stops its threads with ptrace; a
         // hang-up then (the pane or server killed at a test's end) can leave it spinning.
         // Leaks are the in-process tests' and the fuzzers' to find.
         << "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n"
         // A test that dies before its destructor still leaves no server behind.
         << "( while kill -0 " << getpid() << "; do sleep 1; done; tmux -L " << shell_quote(socket_)
         << " kill-server ) </dev/null >/dev/null 2>&1 &\n"
         << "watch=$!\n"
         << "stty -g > stty_before\n"
         << "sh -c 'exec 2>&3 3>&-; echo $$ > pid.part && mv pid.part pid && exec \"$0\" \"$@\"' " << command << " "
         << options.input_redirect << " " << options.output_redirect << "\n"
         << "echo $? > status.part\n"
         // A launcher may hand the terminal's modes back a moment after the program ends
         // (wine's console process does); a program that changed them still shows.
         << (options.launcher.empty() ? ""
                                      : "for i in 1 2 3 4 5 6 7 8 9 10; do [ \"$(stty -g)\" = \"$(cat stty_before)\" ] "
                                        "&& break; sleep 0.1; done\n")
         << "stty -g > stty_after\n"
         << "mv status.part status\n"
         << "trap - HUP\n"
         << "printf '%s\\033]2;%s\\033\\\\' " << shell_quote(std::string(prompt)) << " " << shell_quote(last_title) << "\n"
         // The pane stays, showing what was left, until the destructor or the watch ends it.
         << "while kill -0 $watch 2>/dev/null; do wait $watch; done\n";
}

std::string TmuxSession::tmux(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"tmux", "-L", socket_, "-f", "/dev/null"});
  CommandResult result = run_command(arguments, dir_ + "/tmux.err");
  if (result.status != 0) throw std::runtime_error("tmux " + arguments[5] + " failed: " + read_file("tmux.err"));
  return result.out;
}

void TmuxSession::type(std::string_view literal) { tmux({"send-keys", "-t", target, "-l", "--", std::string(literal)}); }

void TmuxSession::press(std::initializer_list<std::string_view> keys) {
  std::vector<std::string> arguments{"send-keys", "-t", target};
  for (std::string_view key : keys) arguments.emplace_back(key);
  tmux(arguments);
}

void TmuxSession::resize(int columns, int rows) {
  tmux({"resize-window", "-t", target, "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

void TmuxSession::reset_terminal() { tmux({"send-keys", "-t", target, "-R"}); }

void TmuxSession::kill_pane() {
  pane_killed_ = true;
  tmux({"kill-pane", "-t", target});
}

std::string TmuxSession::text() {
  read_to_end();
  return tmux({"capture-pane", "-p", "-J", "-t", target});
}

bool TmuxSession::wait_for(std::string_view wanted, std::chrono::milliseconds timeout) {
  return until([&] { return text().find(wanted) != std::string::npos; }, timeout);
}

std::vector<std::string> TmuxSession::rows() {
  read_to_end();
  std::istringstream text(tmux({"capture-pane", "-p", "-t", target}));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(trimmed(line));
  return lines;
}

Cursor TmuxSession::cursor() {
  read_to_end();
  std::istringstream text(tmux({"display-message", "-p", "-t", target, "#{cursor_x} #{cursor_y} #{cursor_flag}"}));
  Cursor cursor;
  int visible = 0;
  text >> cursor.column >> cursor.row >> visible;
  cursor.row += 1;
  cursor.column += 1;
  cursor.visible = visible == 1;
  return cursor;
}

std::string TmuxSession::read_file(const std::string& name) const {
  std::ifstream file(dir_ + "/" + name);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

std::optional<std::string> TmuxSession::wait_file(const std::string& name, std::chrono::milliseconds timeout) const {
  if (!until([&] { return std::filesystem::exists(dir_ + "/" + name); }, timeout)) return std::nullopt;
  return read_file(name);
}

std::optional<int> TmuxSession::program_pid(std::chrono::milliseconds timeout) {
  std::optional<std::string> pid = wait_file("pid", timeout);
  if (!pid) return std::nullopt;
  return std::stoi(*pid);
}

std::optional<int> TmuxSession::wait_exit(std::chrono::milliseconds timeout) {
  std::optional<std::string> status = wait_file("status", timeout);
  if (!status) return std::nullopt;
  read_to_end();
  return std::stoi(*status);
}

std::string TmuxSession::stty_before() { return trimmed(read_file("stty_before"), " \n"); }
std::string TmuxSession::stty_after() { return trimmed(read_file("stty_after"), " \n"); }

}  // namespace e2e
