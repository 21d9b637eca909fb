/*
 * Starts a program on a new pseudo-terminal and later kills what is left of its session.
 * start_on_pty prepares the path, arguments and environment, then forks, and the child goes
 * through become_program to execve. The child calls setsid, so its pid is also the session id by
 * which end_session finds members, using process_stat. On success the caller holds the master
 * descriptor and a child still to be reaped.
 */
#include "tests/support/pty_child.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <thread>

extern char** environ;

namespace {

// Tries the folders in order and takes the first match; an empty entry before a colon stands for
// the current directory.
std::string on_path(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* path = getenv("PATH");
  std::string_view folders = path != nullptr ? path : "/usr/bin:/bin";
  while (!folders.empty()) {
    std::size_t colon = folders.find(':');
    std::string_view folder = folders.substr(0, colon);
    std::string candidate = std::string(folder.empty() ? "." : folder) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
  }
  return program;  // execve fails, and the child exits with 127
}

// The name must be followed by '=' to match: a change to TERM drops "TERM=xterm" but keeps
// "TERMINFO=/x". Dropping the old entry first leaves no duplicate for the program to find.
std::vector<std::string> environment_with(const std::vector<std::pair<std::string, std::string>>& changes) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view variable(*entry);
    bool replaced = false;
    for (const auto& [name, value] : changes) {
      replaced = replaced || (variable.size() > name.size() && variable.substr(0, name.size()) == name &&
                              variable[name.size()] == '=');
    }
    if (!replaced) entries.emplace_back(variable);
  }
  for (const auto& [name, value] : changes) entries.push_back(name + "=" + value);
  return entries;
}

// The result points into the strings, so they must outlive it and stay unmodified. The null at the
// end is how execve finds the end of each list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> list;
  for (std::string& text : strings) list.push_back(text.data());
  list.push_back(nullptr);
  return list;
}

// Between fork and execve: async-signal-safe calls only.
[[noreturn]] void become_program(const char* slave_name, const char* directory, const char* path, char** argv,
                                 char** envp) {
  // Must come before the open: only a session leader without a controlling terminal can acquire
  // one by opening it.
  setsid();
  int slave = open(slave_name, O_RDWR);  // becomes the controlling terminal
  if (slave < 0) _exit(127);
  for (int fd = 0; fd < 3; ++fd) dup2(slave, fd);
  // If the parent had a standard stream closed, slave may itself be 0, 1 or 2, and closing it
  // would take that stream away again.
  if (slave > 2) close(slave);
  if (directory[0] != '\0' && chdir(directory) != 0) _exit(127);
  // The program starts as from a shell: default dispositions, nothing blocked.
  struct sigaction default_action{};
  default_action.sa_handler = SIG_DFL;
  // execve resets caught signals but passes on ignored ones and the blocked mask, so both are
  // undone here.
  for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGCHLD}) {
    sigaction(signal, &default_action, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(path, argv, envp);
  // Reached only when execve fails. _exit skips the exit handlers and stdio buffers copied from
  // the parent.
  _exit(127);
}

}  // namespace

std::optional<PtyChild> start_on_pty(const PtyLaunch& launch) {
  if (launch.argv.empty()) return std::nullopt;
  PtyChild child;
  // O_NOCTTY keeps the terminal from becoming this process's own controlling terminal.
  child.master = posix_openpt(O_RDWR | O_NOCTTY);
  if (child.master < 0) return std::nullopt;
  char name[128];
  if (grantpt(child.master) != 0 || unlockpt(child.master) != 0 ||
      ptsname_r(child.master, name, sizeof name) != 0) {  // ptsname_r: callers may be threaded
    close(child.master);
    return std::nullopt;
  }
  child.slave_name = name;
  fcntl(child.master, F_SETFD, FD_CLOEXEC);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(launch.rows);
  size.ws_col = 80;
  // Set before fork, so the program finds the right size from its start.
  ioctl(child.master, TIOCSWINSZ, &size);

  std::string path = on_path(launch.argv[0]);
  std::vector<std::string> argv_strings = launch.argv;
  std::vector<std::string> envp_strings = environment_with(launch.environment);
  std::vector<char*> argv = pointers(argv_strings);
  std::vector<char*> envp = pointers(envp_strings);
  child.pid = fork();
  if (child.pid == 0) {
    become_program(child.slave_name.c_str(), launch.directory.c_str(), path.c_str(), argv.data(), envp.data());
  }
  if (child.pid < 0) {
    close(child.master);
    return std::nullopt;
  }
  return child;
}

namespace {

// The live (not zombie) processes of a session, from /proc.
std::vector<pid_t> session_members(pid_t session) {
  std::vector<pid_t> members;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // Only the all-digit entries of /proc are processes.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::optional<std::string> stat = process_stat(static_cast<pid_t>(std::stol(name)));
    if (!stat) continue;
    std::istringstream fields(*stat);
    char state = '?';
    long parent = 0, group = 0, its_session = 0;
    // For "S 1 42 42" the parent is 1 and both group and session are 42. Zombies are left out
    // because SIGKILL cannot remove them: the leader stays one until end_session reaps it, and
    // counting it would keep that loop running to its deadline.
    if (fields >> state >> parent >> group >> its_session && its_session == session && state != 'Z') {
      members.push_back(static_cast<pid_t>(std::stol(name)));
    }
  }
  return members;
}

}  // namespace

std::optional<std::string> process_stat(pid_t pid) {
  // Plain reads: a process that ends while its file is read fails the read with ESRCH.
  int fd = open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[1024];
  ssize_t got = 0;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
  close(fd);
  // The command name may itself hold blanks and parentheses, so the last ')' is the one that
  // closes it: "42 (a) b) S 1" yields "S 1".
  std::size_t close_paren = text.rfind(')');
  if (got < 0 || close_paren == std::string::npos || close_paren + 2 >= text.size()) return std::nullopt;
  return text.substr(close_paren + 2);
}

void end_session(pid_t leader) {
  // A PtyChild that never started has pid -1, and waitpid would take that to mean any child.
  if (leader <= 0) return;
  // A member may fork while it is being killed: ask again until none is left.
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (std::vector<pid_t> members; !(members = session_members(leader)).empty();) {
    for (pid_t member : members) kill(member, SIGKILL);
    if (std::chrono::steady_clock::now() > give_up) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Retries only when a signal interrupts the wait; if the leader is not a child of this process,
  // waitpid fails with ECHILD and the loop ends.
  while (waitpid(leader, nullptr, 0) < 0 && errno == EINTR) {
  }
}
