/*
 * Runs the arith binary in tmux sessions and compares what a user would see with pictures built
 * cell by cell. A test starts a session, lets start_menu wait until the menu is up, acts by key,
 * signal, resize or pane kill, and then checks the rows, the cursor or the exit status. Status
 * comes from wait_exit, and the terminal settings after the run are compared with those from
 * before it. The refusal tests skip the menu wait, because there the program must end before
 * drawing, and the last one runs without tmux.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/pane_text.hpp"
#include "tests/e2e/tmux_session.hpp"
#include "tests/e2e/unique_name.hpp"

using e2e::PaneOptions;
using e2e::TmuxSession;
using namespace std::chrono_literals;

namespace {

using pane_text::joined;
using pane_text::menu_prompt;

PaneOptions pane(int columns, int rows) {
  PaneOptions options;
  options.columns = columns;
  options.rows = rows;
  return options;
}

// The strings are shell redirections with their operator, such as "</dev/null". An empty one
// leaves that stream on the terminal, so a case can break one side alone.
PaneOptions redirected(std::string input, std::string output) {
  PaneOptions options;
  options.input_redirect = std::move(input);
  options.output_redirect = std::move(output);
  return options;
}

// One row of the expected picture, cell by cell (a cell holds one UTF-8 glyph).
class Row {
 public:
  // Columns count from 1 and each byte takes one cell, so the text must be plain ASCII and end by
  // column 80; nothing checks the range. Later calls overwrite earlier cells, which is how a title
  // is laid over a ruled line.
  Row& put(int column, std::string_view ascii) {
    for (char c : ascii) cells_[static_cast<std::size_t>(column++ - 1)] = std::string(1, c);
    return *this;
  }
  // The bytes of one UTF-8 glyph share a single cell, so the columns to its right keep their
  // numbers. The count repeats the glyph rightwards.
  Row& glyph(int column, const std::string& utf8, int count = 1) {
    for (int i = 0; i < count; ++i) cells_[static_cast<std::size_t>(column + i - 1)] = utf8;
    return *this;
  }
  // Drops trailing blanks to match the captured rows. On a blank row find_last_not_of gives npos,
  // npos + 1 wraps to 0, and the whole string is erased to "".
  std::string text() const {
    std::string joined;
    for (const std::string& cell : cells_) joined += cell;
    return joined.erase(joined.find_last_not_of(' ') + 1);
  }

 private:
  std::vector<std::string> cells_ = std::vector<std::string>(80, " ");
};

// Order matters within a row: the frame goes down first and the text over it. On row 7 the rule
// fills columns 11 to 69 and the 12-character title then takes 35 to 46. On row 16 the text before
// the congruence sign is 32 characters from column 18, so it ends at 49 and the sign takes 50.
std::vector<std::string> expected_menu() {
  std::vector<Row> rows(25);
  auto row = [&](int r) -> Row& { return rows[static_cast<std::size_t>(r - 1)]; };
  row(7).glyph(10, "╔").glyph(11, "═", 59).glyph(70, "╗").put(35, " ARITMETICA ");
  for (int r = 8; r <= 18; ++r) row(r).glyph(10, "║").glyph(70, "║");
  row(19).glyph(10, "╚").glyph(11, "═", 59).glyph(70, "╝").put(25, " pressione a tecla da sua opcao ");
  row(10).put(18, "1.  Divisores primos de um inteiro");
  row(12).put(18, "2.  M.D.C. e M.M.C. de dois inteiros");
  row(14).put(18, "3.  M.D.C. e M.M.C. de varios inteiros");
  row(16).put(18, "4.  Resolucao da congruencia ax ").glyph(50, "≡").put(51, " b ( mod c )");
  std::vector<std::string> texts;
  for (const Row& r : rows) texts.push_back(r.text());
  return texts;
}

// The count is clamped, so a capture that came out too short gives a failed comparison instead of
// a read past its end.
std::vector<std::string> first_rows(const std::vector<std::string>& rows, std::size_t count) {
  return std::vector<std::string>(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(std::min(count, rows.size())));
}


// Fatal assertions need a function returning void. A failure here leaves only this helper: the
// test is marked as failed, but its body runs on.
void start_menu(TmuxSession& session) { ASSERT_TRUE(session.wait_for(menu_prompt)) << joined(session.rows()); }

TEST(ArithMenuE2E, MenuFillsTheTopLeft25RowsWithTheCursorOnRow17) {
  TmuxSession session(e2e::binary("arith"));
  start_menu(session);
  std::vector<std::string> rows = session.rows();
  // The pane has one row more than the 25 of the picture, so row 26 can show whether output
  // spilled below it or scrolled.
  ASSERT_EQ(rows.size(), 26u);
  EXPECT_EQ(first_rows(rows, 25), expected_menu());
  EXPECT_EQ(rows[25], "");
  e2e::Cursor cursor = session.cursor();
  EXPECT_EQ(cursor.row, 17);
  EXPECT_EQ(cursor.column, 1);
  EXPECT_TRUE(cursor.visible);
}

// One way to end the program, with what the shell and the screen must show afterwards.
struct Ending {
  const char* name;
  // Key endings use the session and ignore the pid; signal endings do the reverse.
  std::function<void(TmuxSession&, int pid)> act;
  int status;          // as the shell reports it
  int prompt_row = 20;  // below the frame; a crash knows only the cursor (row 17)
};

void press(TmuxSession& session, std::string_view key) { session.press({key}); }

// Shells report death by a signal as 128 plus its number, so SIGINT, number 2, gives 130. The
// inner lambdas copy name and signal, since they are called after the outer lambdas have returned.
std::vector<Ending> endings() {
  auto key = [](const char* name) { return [name](TmuxSession& s, int) { press(s, name); }; };
  // The signal goes straight to the process and does not pass through the terminal as a key would.
  auto send = [](int signal) { return [signal](TmuxSession&, int pid) { kill(pid, signal); }; };
  return {
      {"key x", key("x"), 0},
      {"Left arrow", key("Left"), 0},
      {"lone Escape", key("Escape"), 0},
      {"Ctrl-Z is a key, not a stop", key("C-z"), 0},
      {"Ctrl-C, the break key", key("C-c"), 128 + SIGINT},
      {"Ctrl-\\ raises SIGQUIT", key("C-\\"), 128 + SIGQUIT},
      {"SIGTERM from outside", send(SIGTERM), 128 + SIGTERM},
      {"SIGHUP from outside", send(SIGHUP), 128 + SIGHUP},
      {"a crash signal", send(SIGSEGV), 128 + SIGSEGV, 18},
  };
}

TEST(ArithMenuE2E, EveryWayOutRestoresTheTerminalAndLeavesTheScreen) {
  std::vector<std::string> menu = expected_menu();
  // A fresh session for each ending keeps one case's screen and terminal settings out of the next.
  for (const Ending& ending : endings()) {
    SCOPED_TRACE(ending.name);
    TmuxSession session(e2e::binary("arith"));
    start_menu(session);
    // The pid has to be read before acting, while the program still runs.
    std::optional<int> pid = session.program_pid();
    ASSERT_TRUE(pid.has_value());
    ending.act(session, *pid);
    std::optional<int> status = session.wait_exit();
    ASSERT_TRUE(status.has_value()) << "still running:\n" << joined(session.rows());
    EXPECT_EQ(*status, ending.status);
    EXPECT_EQ(session.stty_after(), session.stty_before());
    // The exit status alone does not show that the shell has printed its prompt, and the picture
    // below includes it.
    ASSERT_TRUE(session.wait_for(TmuxSession::prompt));

    std::vector<std::string> rows = session.rows();
    ASSERT_EQ(rows.size(), 26u);
    EXPECT_EQ(rows[25], "") << "nothing more, no sanitizer report either";
    // The prompt starts on its row, written over what was there; the rest stays.
    std::vector<std::string> expected = menu;
    // Rows count from 1 and the vector from 0: the crash case has prompt row 18 and so index 17.
    std::size_t prompt_index = static_cast<std::size_t>(ending.prompt_row - 1);
    std::string& prompt_line = expected[prompt_index];
    // On row 20 the old line is empty, and the min keeps substr from throwing on a start past its
    // end. On row 18 the prompt replaces the first characters of a frame row. The cut counts
    // bytes, which equals columns as long as the prompt fits in the nine blanks left of the frame.
    prompt_line = std::string(TmuxSession::prompt) + prompt_line.substr(std::min(prompt_line.size(), TmuxSession::prompt.size()));
    prompt_line.erase(prompt_line.find_last_not_of(' ') + 1);
    EXPECT_EQ(first_rows(rows, 25), expected) << joined(rows);
    e2e::Cursor cursor = session.cursor();
    EXPECT_EQ(cursor.row, ending.prompt_row);
    EXPECT_EQ(cursor.column, static_cast<int>(TmuxSession::prompt.size()) + 1);
    EXPECT_TRUE(cursor.visible);
  }
}

TEST(ArithMenuE2E, HangUpOfTheTerminalEndsTheRunWithoutAHang) {
  // With SIGHUP ignored (nohup) the hang-up shows only as the end of input.
  PaneOptions options;
  options.ignore_hangup = true;
  TmuxSession session(e2e::binary("arith"), options);
  start_menu(session);
  // Killing the pane takes the terminal away, so the checks stop at the status: there is no screen
  // or prompt left to look at.
  session.kill_pane();
  std::optional<int> status = session.wait_exit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0);
}

TEST(ArithMenuE2E, KeysTypedAheadAreTakenInTheirTurn) {
  TmuxSession session(e2e::binary("arith"));
  start_menu(session);
  // The menu key, the number with a Backspace (DEL) in it and Enter, all in one burst.
  session.press({"1", "7", "8", "BSpace", "Enter"});
  // The 1 picks the first tool, 78 loses its 8 to the Backspace, and Enter submits 7, which is
  // prime. Losing or reordering a key of the burst would give another result.
  ASSERT_TRUE(session.wait_for(" 7  e' primo")) << joined(session.rows());
  session.press({"x", "x"});  // back to the menu, then end there
  std::optional<int> status = session.wait_exit();
  ASSERT_TRUE(status.has_value()) << joined(session.rows());
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(session.stty_after(), session.stty_before());
}

TEST(ArithMenuE2E, ResizeRepaintsTheWholeGrid) {
  TmuxSession session(e2e::binary("arith"));
  start_menu(session);
  // Blanks the pane behind the program's back, so the menu can come back only if the program
  // paints it again.
  session.reset_terminal();
  // This wait is expected to run out, hence the short timeout.
  ASSERT_FALSE(session.wait_for(menu_prompt, 200ms)) << "the reset should blank the pane";
  // The new height must differ from the 26 rows the pane had, or there would be no size change to
  // react to.
  session.resize(80, 27);
  ASSERT_TRUE(session.wait_for(menu_prompt)) << joined(session.rows());
  EXPECT_EQ(first_rows(session.rows(), 25), expected_menu());
}

struct Refusal {
  const char* name;
  PaneOptions options;
  std::string line;
};

// A refusal's status tells a script that the program did not run.
constexpr int refused = 1;

TEST(ArithMenuE2E, RefusesAnUnfitTerminalWithOneLineAndStatusOne) {
  const std::string needs_terminal = "arith: needs a terminal on standard input and output; ";
  // The second case is the near miss: the width is just enough and the height one row short. The
  // last two redirect one stream each, and the message must name that stream.
  Refusal refusals[] = {
      {"70x20 pane", pane(70, 20),
       "arith: needs a terminal of at least 80 columns and 24 rows; this one has 70 columns and 20 rows"},
      {"80x23 pane", pane(80, 23),
       "arith: needs a terminal of at least 80 columns and 24 rows; this one has 80 columns and 23 rows"},
      {"stdin from /dev/null", redirected("</dev/null", ""),
       needs_terminal + "standard input is not a terminal"},
      {"stdout to a file", redirected("", ">/dev/null"),
       needs_terminal + "standard output is not a terminal"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    TmuxSession session(e2e::binary("arith"), refusal.options);
    std::optional<int> status = session.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, refused);
    EXPECT_EQ(session.stty_after(), session.stty_before());
    // The pane shows the line and then the prompt: nothing was drawn.
    ASSERT_TRUE(session.wait_for(TmuxSession::prompt));
    std::string shown = session.text();
    // Having the prompt directly after the message proves that nothing came between them. In the
    // 70-column pane the message is wider than a row, so the comparison relies on text() giving a
    // wrapped line back as one.
    std::string expected = refusal.line + "\nPROMPT$";
    EXPECT_EQ(shown.substr(0, expected.size()), expected);
  }
}

TEST(ArithMenuE2E, RefusesWithoutAnyTerminal) {
  std::string log = (std::filesystem::temp_directory_path() / e2e::unique_name("arith-e2e-stderr-")).string();
  // Clears a leftover of the same name, so that the text read back comes from this run.
  std::filesystem::remove(log);
  e2e::CommandResult result = e2e::run_command({e2e::binary("arith")}, log);
  std::ifstream file(log);
  std::stringstream stderr_text;
  stderr_text << file.rdbuf();
  // Removed before the checks, once the text is in memory, so a failed expectation leaves no file
  // behind.
  std::filesystem::remove(log);
  EXPECT_EQ(result.status, refused);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(stderr_text.str(),
            "arith: needs a terminal on standard input and output; standard input and output are not terminals\n");
}

}  // namespace
