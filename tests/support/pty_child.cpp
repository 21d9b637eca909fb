#include "tests/support/pty_child.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string_view>

extern char** environ;

namespace {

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

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> list;
  for (std::string& text : strings) list.push_back(text.data());
  list.push_back(nullptr);
  return list;
}

// Between fork and execve: async-signal-safe calls only.
[[noreturn]] void become_program(const char* slave_name, const char* directory, const char* path, char** argv,
                                 char** envp) {
  setsid();
  int slave = open(slave_name, O_RDWR);  // becomes the controlling terminal
  if (slave < 0) _exit(127);
  for (int fd = 0; fd < 3; ++fd) dup2(slave, fd);
  if (slave > 2) close(slave);
  if (directory[0] != '\0' && chdir(directory) != 0) _exit(127);
  // The program starts as from a shell: default dispositions, nothing blocked.
  struct sigaction default_action{};
  default_action.sa_handler = SIG_DFL;
  for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGCHLD}) {
    sigaction(signal, &default_action, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(path, argv, envp);
  _exit(127);
}

}  // namespace

std::optional<PtyChild> start_on_pty(const PtyLaunch& launch) {
  if (launch.argv.empty()) return std::nullopt;
  PtyChild child;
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
