// Every way out of both programs, each in a tmux pane of its own: the terminal's modes
// come back, the cursor shows, the screen stays as the program left it, and the exit
// status is 0 for the program's own ends and the signal's for a signal from outside.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/pane_text.hpp"
#include "tests/e2e/tmux_session.hpp"

using e2e::PaneOptions;
using e2e::TmuxSession;
using namespace std::chrono_literals;

namespace {

using pane_text::joined;
using pane_text::cells;
using pane_text::trimmed;

// Where a way out starts from.
enum class Start { key_wait, line_editor, bad_entry, end_entry };

struct Program {
  const char* name;
  const char* first_screen;            // shown at the first key wait
  std::vector<std::string> to_editor;  // keys from there to a prompt
  const char* prompt;
  const char* partial_entry;  // typed into the prompt and left there
  const char* bad_entry;      // stops the run with error 6 on Enter
  bool error_on_clear_screen;  // the screen is cleared before that error
  // The program's own end: keys from the first screen, the text then shown, what is
  // typed there, and the key that ends the run.
  std::vector<std::string> to_end;
  const char* end_screen;
  const char* end_entry;
  const char* end_key;
};

// arith ends on any key but 1 to 4 at its menu; eisentest on a coefficient that is
// not an integer, with the entry screen left as it is.
const Program arith{"arith", "pressione a tecla da sua opcao", {"2"}, "Valor do primeiro inteiro : ", "12",
                    "3000000000", false, {}, "pressione a tecla da sua opcao", "", "x"};
// A count of 40000 overflows the 16-bit bound once the count screen is cleared.
const Program eisentest{"eisentest", "CRITERIO DE EISENSTEIN", {"Space"}, "polinomio? ", "12", "40000", true,
                        {"Space", "1", "Enter"}, "coeficiente? ", "2.5", "Enter"};

enum class Screen { unchanged, error_message, gone };

struct Way {
  const char* name;
  Start start;
  std::function<void(TmuxSession&, int pid, const Program&)> act;
  int status;                  // as the shell reports it; -1: the shell went with the terminal
  Screen screen;
  bool ignore_hangup = false;  // started under nohup
};

auto keys(std::string key) {
  return [key](TmuxSession& session, int, const Program&) { session.press({key}); };
}
auto send(int signal) {
  return [signal](TmuxSession&, int pid, const Program&) { kill(pid, signal); };
}
void end_key(TmuxSession& session, int, const Program& program) { session.press({program.end_key}); }
void kill_pane(TmuxSession& session, int, const Program&) { session.kill_pane(); }

const std::vector<Way>& ways() {
  static const std::vector<Way> all{
      {"EndingKey", Start::end_entry, end_key, 0, Screen::unchanged},
      {"CtrlCAtKeyWait", Start::key_wait, keys("C-c"), 128 + SIGINT, Screen::unchanged},
      {"CtrlCInLineEditor", Start::line_editor, keys("C-c"), 128 + SIGINT, Screen::unchanged},
      {"SigintFromOutside", Start::line_editor, send(SIGINT), 128 + SIGINT, Screen::unchanged},
      {"ErrorStop", Start::bad_entry, keys("Enter"), 0, Screen::error_message},
      {"Sigterm", Start::line_editor, send(SIGTERM), 128 + SIGTERM, Screen::unchanged},
      {"Sighup", Start::line_editor, send(SIGHUP), 128 + SIGHUP, Screen::unchanged},
      {"Sigquit", Start::line_editor, send(SIGQUIT), 128 + SIGQUIT, Screen::unchanged},
      {"CtrlBackslashIsSigquit", Start::key_wait, keys("C-\\"), 128 + SIGQUIT, Screen::unchanged},
      {"EndOfInputUnderNohup", Start::line_editor, kill_pane, 0, Screen::gone, true},
      {"HangUp", Start::line_editor, kill_pane, -1, Screen::gone},
  };
  return all;
}

struct Case {
  const Program* program;
  const Way* way;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.program->name << " " << c.way->name; }

std::vector<Case> all_cases() {
  std::vector<Case> cases;
  for (const Program* program : {&arith, &eisentest})
    for (const Way& way : ways()) cases.push_back({program, &way});
  return cases;
}

// The row as the shell leaves it once its prompt is written over the row's start.
std::string with_prompt(const std::string& row) {
  std::vector<std::string> row_cells = cells(row);
  std::string_view prompt = TmuxSession::prompt;
  for (std::size_t i = 0; i < prompt.size(); ++i) row_cells[i] = std::string(1, prompt[i]);
  return trimmed(row_cells);
}

bool program_gone(int pid) {
  if (kill(pid, 0) != 0 && errno == ESRCH) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pid_field, command, state;
  return stat >> pid_field >> command >> state && state == "Z";  // ended, not yet reaped
}

// What a process that should have ended is doing, for the failure message.
std::string process_state(int pid) {
  std::string proc = "/proc/" + std::to_string(pid) + "/";
  auto read_all = [](const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  return "stat: " + read_all(proc + "stat") + " wchan: " + read_all(proc + "wchan") + " syscall: " +
         read_all(proc + "syscall");
}

class ExitMatrix : public testing::TestWithParam<Case> {
 protected:
  const Program& program() const { return *GetParam().program; }
  const Way& way() const { return *GetParam().way; }

  void wait_for(TmuxSession& session, std::string_view text) {
    ASSERT_TRUE(session.wait_for(text)) << "waiting for '" << text << "':\n" << joined(session.rows());
  }

  void go_to_start(TmuxSession& session) {
    wait_for(session, program().first_screen);
    switch (way().start) {
      case Start::key_wait:
        return;
      case Start::end_entry:
        return enter(session, program().to_end, program().end_screen, program().end_entry);
      case Start::line_editor:
        return enter(session, program().to_editor, program().prompt, program().partial_entry);
      case Start::bad_entry:
        return enter(session, program().to_editor, program().prompt, program().bad_entry);
    }
  }

  void enter(TmuxSession& session, const std::vector<std::string>& keys, const char* screen, const char* entry) {
    for (const std::string& key : keys) session.press({key});
    wait_for(session, screen);
    if (*entry == '\0') return;
    session.type(entry);
    wait_for(session, std::string(screen) + entry);
  }
};

TEST_P(ExitMatrix, RestoresTheTerminalAndLeavesTheScreen) {
  PaneOptions options;
  options.ignore_hangup = way().ignore_hangup;
  TmuxSession session(e2e::binary(program().name), options);
  std::optional<int> pid = session.program_pid();
  ASSERT_TRUE(pid.has_value());
  go_to_start(session);
  if (HasFatalFailure()) return;
  std::vector<std::string> before = session.rows();
  e2e::Cursor cursor_before = session.cursor();
  ASSERT_TRUE(cursor_before.visible);

  way().act(session, *pid, program());

  if (way().status < 0) {
    EXPECT_TRUE(e2e::until([&] { return program_gone(*pid); })) << "the program outlived its terminal: " << process_state(*pid);
    return;
  }
  std::optional<int> status = session.wait_exit();
  ASSERT_TRUE(status.has_value()) << "still running:\n" << joined(session.rows());
  EXPECT_EQ(*status, way().status);
  if (way().screen == Screen::gone) return;
  EXPECT_EQ(session.stty_after(), session.stty_before());
  wait_for(session, TmuxSession::prompt);

  std::vector<std::string> after = session.rows();
  ASSERT_EQ(after.size(), before.size());
  std::size_t prompt_row = 0;
  while (prompt_row < after.size() && after[prompt_row].rfind("PROMPT$", 0) != 0) ++prompt_row;
  ASSERT_LT(prompt_row, after.size()) << joined(after);
  // The shell's prompt lands on the row below the last one the program wrote on.
  std::size_t last_program_row = 0;
  for (std::size_t row = 0; row < before.size(); ++row) {
    if (!before[row].empty()) last_program_row = row;
  }
  std::vector<std::string> expected = before;
  if (way().screen == Screen::error_message) {
    ASSERT_GE(prompt_row, 1u);
    std::size_t message_row = prompt_row - 1;
    EXPECT_TRUE(std::regex_match(after[message_row], std::regex("Error 6  at pgm-ctr: [0-9]+")))
        << after[message_row];
    if (program().error_on_clear_screen) {
      expected.assign(before.size(), "");
      last_program_row = 0;
    }
    EXPECT_GE(message_row, last_program_row);
    expected[message_row] = after[message_row];
    last_program_row = message_row;
  }
  EXPECT_EQ(prompt_row, last_program_row + 1) << joined(after);
  expected[prompt_row] = with_prompt(expected[prompt_row]);
  EXPECT_EQ(joined(after), joined(expected));
  e2e::Cursor cursor = session.cursor();
  EXPECT_TRUE(cursor.visible);
  EXPECT_EQ(cursor.row, static_cast<int>(prompt_row) + 1);
  EXPECT_EQ(cursor.column, static_cast<int>(TmuxSession::prompt.size()) + 1);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ExitMatrix, testing::ValuesIn(all_cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.program->name) + "_" + info.param.way->name;
                         });

}  // namespace
