// The Windows build's arith.exe and eisentest.exe under wine, in tmux panes: what wine's
// console carries faithfully. Its console turns each line feed into CR LF and redraws
// rows from its own model of the screen, so cells land elsewhere than on Windows, and it
// reports no resize of the terminal. So the screens are compared cell for cell
// in-process (the Windows host's tests), and here each step only waits for the text it
// must bring: that typed keys, Ctrl-C and the ending keys reach the program through a
// real console, that it starts on 80 x 24 and refuses less (status 1), that it ends with
// status 0 and the terminal's modes as they were, and that alone on its console (as wine
// starts it, and as Explorer does) it keeps its last screen, or its refusal, until a key,
// where started from cmd it does not.
//
// Runs when ARITH_WINDOWS_BIN names the folder of the .exe files (and of
// console_modes_check.exe), as ./test's windows-e2e step does; skipped otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "tests/e2e/pane_text.hpp"
#include "tests/e2e/tmux_session.hpp"
#include "tests/e2e/unique_name.hpp"
#include "tests/support/session_keys.hpp"

namespace {

using e2e::PaneOptions;
using e2e::TmuxSession;
using namespace std::chrono_literals;
using pane_text::joined;

// wine's first start in a pane takes seconds on a loaded machine.
constexpr auto wine_timeout = 30s;
constexpr std::string_view close_prompt = "Pressione uma tecla para fechar a janela";

std::string windows_bin() {
  const char* folder = std::getenv("ARITH_WINDOWS_BIN");
  return folder == nullptr ? "" : folder;
}

std::string exe(const std::string& program) { return windows_bin() + "/" + program + ".exe"; }

// The program alone on wine's console, as a double-click in Explorer starts it.
PaneOptions alone(int columns = 80, int rows = 26) {
  PaneOptions options;
  options.columns = columns;
  options.rows = rows;
  options.launcher = {"wine"};
  return options;
}

// Started from cmd, which shares the console and keeps the screen.
PaneOptions from_cmd() {
  PaneOptions options = alone();
  options.launcher = {"wine", "cmd", "/c"};
  return options;
}

// The path as cmd takes it: wine's drive Z: is the root.
std::string for_cmd(std::string path) {
  for (char& c : path) c = c == '/' ? '\\' : c;
  return "Z:" + path;
}

std::string without_cr(std::string text) {
  std::erase(text, '\r');
  return text;
}

// Polls the pane's rows joined without their line ends, for a line wine broke at the
// pane's edge.
bool shows_joined(TmuxSession& session, std::string_view text, std::chrono::milliseconds timeout = wine_timeout) {
  auto give_up = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::string all = session.text();
    std::erase(all, '\n');
    if (all.find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(20ms);
  }
}

// Types keys written as in the key scripts: characters, and tmux key names in braces.
void type_keys(TmuxSession& session, std::string_view keys) {
  while (!keys.empty()) {
    if (keys.front() == '{') {
      std::size_t end = keys.find('}');
      session.press({keys.substr(1, end - 1)});
      keys.remove_prefix(end + 1);
    } else {
      session.type(keys.substr(0, 1));
      keys.remove_prefix(1);
    }
  }
}

// Types, then waits for the text.
void step(TmuxSession& session, std::string_view keys, std::string_view text) {
  type_keys(session, keys);
  EXPECT_TRUE(session.wait_for(text, wine_timeout)) << "no \"" << text << "\" after " << keys << "\n"
                                                    << joined(session.rows());
}

// A refusal's status: the program did not run.
constexpr int refused = 1;

void expect_ended_as_it_began(TmuxSession& session, int status = 0) {
  EXPECT_EQ(session.wait_exit(wine_timeout), status);
  EXPECT_EQ(session.stty_before(), session.stty_after());
}

// Alone on its console the program ends with the line and waits; a key closes it.
void expect_kept_until_a_key(TmuxSession& session, int status = 0) {
  ASSERT_TRUE(shows_joined(session, close_prompt)) << joined(session.rows());
  EXPECT_EQ(session.wait_exit(1s), std::nullopt) << "it did not wait for a key";
  session.type(" ");
  expect_ended_as_it_began(session, status);
}

// The tests end what wine started for them: its server and the programs it keeps
// (services, the desktop), which would outlive the run by seconds.
class StopWineAtTheEnd : public testing::Environment {
 public:
  void TearDown() override {
    if (!windows_bin().empty()) {
      EXPECT_EQ(std::system("wineserver --kill && wineserver --wait"), 0);
    }
  }
};
[[maybe_unused]] testing::Environment* const stop_wine = testing::AddGlobalTestEnvironment(new StopWineAtTheEnd);

class WineConsole : public testing::Test {
 protected:
  void SetUp() override {
    if (windows_bin().empty()) GTEST_SKIP() << "ARITH_WINDOWS_BIN names no Windows build";
  }
};

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Without a console: standard input from /dev/null, the streams without CR.
Outcome run_without_console(const std::vector<std::string>& arguments) {
  std::string log = (std::filesystem::temp_directory_path() / e2e::unique_name("wine-e2e-")).string();
  std::filesystem::remove(log);
  e2e::CommandResult result = e2e::run_command(arguments, log);
  std::ifstream file(log);
  std::stringstream err;
  err << file.rdbuf();
  std::filesystem::remove(log);
  return Outcome{result.status, without_cr(result.out), without_cr(err.str())};
}

TEST_F(WineConsole, TheCommandLineAsOnLinuxButForTheGuide) {
  for (std::string program : {"arith", "eisentest"}) {
    Outcome version = run_without_console({"wine", exe(program), "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, run_without_console({e2e::binary(program), "--version"}).out);

    Outcome help = run_without_console({"wine", exe(program), "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("README.txt"), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find("man "), std::string::npos) << help.out;
    EXPECT_EQ(run_without_console({"wine", exe(program), "/?"}).out, help.out);

    for (std::vector<std::string> refused : {std::vector<std::string>{"--bogus"}, {"--version", "extra"}}) {
      refused.insert(refused.begin(), {"wine", exe(program)});
      Outcome run = run_without_console(refused);
      EXPECT_EQ(run.status, 2) << refused.back();
      EXPECT_EQ(run.out, "") << refused.back();
      EXPECT_TRUE(run.err.starts_with(program + ": ") && run.err.ends_with("; see " + program + " --help\n"))
          << run.err;
    }

    Outcome no_console = run_without_console({"wine", exe(program)});
    EXPECT_EQ(no_console.status, refused);
    EXPECT_EQ(no_console.out, "");
    EXPECT_EQ(no_console.err, program +
                                  ": needs a console on standard input and output; standard input and output are "
                                  "not a console\n");
  }
}

constexpr std::string_view refused_on_79x24 =
    "arith: needs a console of at least 80 columns and 24 rows; this one has 79 columns and 24 rows";

// Alone, as a double-click starts it, the refusal stays until a key, as a run's end does.
TEST_F(WineConsole, ArithAloneIsRefusedOn79x24UntilAKey) {
  TmuxSession session(exe("arith"), alone(79, 24));
  EXPECT_TRUE(shows_joined(session, refused_on_79x24)) << joined(session.rows());
  expect_kept_until_a_key(session, refused);
}

TEST_F(WineConsole, ArithIsRefusedOn79x24FromCmd) {
  PaneOptions options = from_cmd();
  options.columns = 79;
  options.rows = 24;
  TmuxSession session(for_cmd(exe("arith")), options);
  EXPECT_TRUE(shows_joined(session, refused_on_79x24)) << joined(session.rows());
  expect_ended_as_it_began(session, refused);
  EXPECT_FALSE(shows_joined(session, close_prompt, 0ms)) << "the shell keeps the line: no prompt";
}

// tmux's names for the key scripts' named keys.
std::string_view tmux_name(key_script::Named key) {
  using key_script::Named;
  switch (key) {
    case Named::enter: return "Enter";
    case Named::escape: return "Escape";
    case Named::backspace: return "BSpace";
    case Named::tab: return "Tab";
    case Named::left: return "Left";
    case Named::right: return "Right";
    case Named::up: return "Up";
    case Named::down: return "Down";
    case Named::f1: return "F1";
    case Named::alt_x: return "M-x";
    case Named::ctrl_c: return "C-c";
  }
  return "";
}

// One step of a session file, key by key; wine's console takes no resize from a pane.
void type_step(TmuxSession& session, const std::string& step) {
  std::vector<key_script::Token> tokens = *key_script::parse(step);
  for (const key_script::Token& token : tokens) {
    if (token.kind == key_script::Token::Kind::character) session.type(std::string(1, token.character));
    if (token.kind == key_script::Token::Kind::named) session.press({tmux_name(token.named)});
  }
}

// What wine's console must show after each step of the session files that play
// "wine" (tests/sessions/), started from cmd on a console of `rows` rows, or alone.
struct WineSession {
  std::string_view file;
  bool alone;
  int rows;
  std::string_view first;                 // before any key
  std::vector<std::string_view> shows;    // after each step
};

void PrintTo(const WineSession& c, std::ostream* out) { *out << c.file; }

const std::vector<WineSession> wine_sessions = {
    {"arith-every-tool", false, 24, "pressione a tecla da sua opcao",
     {"Valor de N", "2  2  2   3  3  5", "pressione a tecla da sua opcao", "Valor do primeiro inteiro",
      "Valor do segundo inteiro", "= 2.084036199823433E+018", "pressione a tecla da sua opcao",
      "Quantidade de numeros", "Minimo multiplo comum =  180", "pressione a tecla da sua opcao",
      "Forneca o valor de a", "x = -2  +  7 t", "pressione a tecla da sua opcao", ""}},
    {"eisentest-verdict", false, 26, "CRITERIO DE EISENSTEIN",
     {"Quantidade de termos nao nulos", "", "", "", "Podemos aplicar o Criterio de Eisenstein"}},
    {"eisentest-error-stop", true, 26, "CRITERIO DE EISENSTEIN", {"Error 6"}},
};

class WineSessions : public testing::TestWithParam<WineSession> {
 protected:
  void SetUp() override {
    if (windows_bin().empty()) GTEST_SKIP() << "ARITH_WINDOWS_BIN names no Windows build";
  }
};

// Whole session files through a real console: every typed key, corrections included,
// reaches the program, and the run ends as it should, alone on the console or from cmd.
TEST_P(WineSessions, PlaysTheSessionFile) {
  const WineSession& c = GetParam();
  std::optional<key_script::Session> file;
  for (auto& [name, session] : bench::session_files_playing("wine")) {
    if (name == c.file) file = session;
  }
  ASSERT_TRUE(file) << c.file << " plays no \"wine\"";
  ASSERT_EQ(file->steps.size(), c.shows.size()) << c.file << ": a text to wait for after each step";
  PaneOptions options = c.alone ? alone() : from_cmd();
  options.rows = c.rows;
  TmuxSession session(c.alone ? exe(file->program) : for_cmd(exe(file->program)), options);
  ASSERT_TRUE(session.wait_for(c.first, wine_timeout)) << joined(session.rows());
  for (std::size_t i = 0; i < c.shows.size(); ++i) {
    type_step(session, file->steps[i]);
    if (!c.shows[i].empty()) {
      EXPECT_TRUE(shows_joined(session, c.shows[i]))
          << c.file << ": no \"" << c.shows[i] << "\" after " << file->steps[i] << "\n" << joined(session.rows());
    }
  }
  if (c.alone) {
    expect_kept_until_a_key(session);
  } else {
    expect_ended_as_it_began(session);
    EXPECT_FALSE(shows_joined(session, close_prompt, 0ms)) << "the shell keeps the screen: no line";
  }
}

INSTANTIATE_TEST_SUITE_P(Files, WineSessions, testing::ValuesIn(wine_sessions),
                         [](const auto& info) {
                           std::string name(info.param.file);
                           std::erase(name, '-');
                           return name;
                         });

// Every session file that plays "wine" has its texts here.
TEST(WineSessionFiles, EachHasItsTexts) {
  for (const auto& [name, session] : bench::session_files_playing("wine")) {
    bool listed = false;
    for (const WineSession& c : wine_sessions) listed = listed || c.file == name;
    EXPECT_TRUE(listed) << name << " plays \"wine\" but no texts say what wine must show";
  }
}

TEST_F(WineConsole, ArithAloneKeepsItsLastScreenUntilAKey) {
  TmuxSession session(exe("arith"), alone());
  ASSERT_TRUE(session.wait_for("pressione a tecla da sua opcao", wine_timeout)) << joined(session.rows());
  type_keys(session, "x");
  expect_kept_until_a_key(session);
}

// wine gives the terminal's ESC DEL as Backspace with Ctrl and Alt held and the
// character DEL: a key without a character, which the field ignores.
TEST_F(WineConsole, ArithAloneAltBackspaceInTheLineEditor) {
  TmuxSession session(exe("arith"), alone());
  ASSERT_TRUE(session.wait_for("pressione a tecla da sua opcao", wine_timeout)) << joined(session.rows());
  step(session, "112", "Valor de N : 12");
  step(session, "{M-BSpace}3{Enter}", "Divisores primos de  123");
  EXPECT_TRUE(session.wait_for("3  41", wine_timeout)) << joined(session.rows());
  step(session, "k", "pressione a tecla da sua opcao");
  type_keys(session, "x");
  expect_kept_until_a_key(session);
}

// wine turns the terminal's interrupt into the console's Ctrl-C event.
TEST_F(WineConsole, ArithAloneCtrlCInTheLineEditor) {
  TmuxSession session(exe("arith"), alone());
  ASSERT_TRUE(session.wait_for("pressione a tecla da sua opcao", wine_timeout)) << joined(session.rows());
  step(session, "212", "Valor do primeiro inteiro : 12");
  type_keys(session, "{C-c}");
  expect_kept_until_a_key(session);
}

TEST_F(WineConsole, EisentestAloneCtrlCAtTheTitle) {
  TmuxSession session(exe("eisentest"), alone());
  ASSERT_TRUE(session.wait_for("CRITERIO DE EISENSTEIN", wine_timeout)) << joined(session.rows());
  type_keys(session, "{C-c}");
  expect_kept_until_a_key(session);
}

// A small program through the same start and way out on wine's real console.
TEST_F(WineConsole, TheConsolesModesAndCodePage) {
  TmuxSession session(for_cmd(exe("console_modes_check")), from_cmd());
  ASSERT_TRUE(session.wait_for("press a key", wine_timeout)) << joined(session.rows());
  type_keys(session, "k");
  EXPECT_TRUE(shows_joined(session, "during: keys raw, escape sequences on, code page 65001")) << joined(session.rows());
  EXPECT_TRUE(shows_joined(session, "after: as before")) << joined(session.rows());
  expect_ended_as_it_began(session);
}

}  // namespace
