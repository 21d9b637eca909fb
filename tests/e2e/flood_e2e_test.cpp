// Floods and type-ahead through a real terminal: a huge paste into a prompt keeps its
// first 255 characters and the program stays responsive; a whole session typed in one
// burst runs as it does when typed key by key.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/pane_text.hpp"
#include "tests/e2e/tmux_session.hpp"

using e2e::TmuxSession;
using namespace std::chrono_literals;

namespace {

using pane_text::joined;
using pane_text::cells;
using pane_text::trimmed;

constexpr std::size_t max_entry = 255;

// The printable characters but the blank, over and over: every echoed cell is visible
// and its place in the paste can be told.
std::string paste_of(std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('!' + i % 94));
  return text;
}

// The pane after `text` is echoed from the cursor, wrapping at column 80.
struct Echoed {
  std::vector<std::string> rows;
  e2e::Cursor cursor;
};

Echoed echo_onto(std::vector<std::string> rows, e2e::Cursor cursor, std::string_view text) {
  for (char c : text) {
    std::size_t r = static_cast<std::size_t>(cursor.row - 1);
    std::vector<std::string> row_cells = cells(rows[r]);
    row_cells[static_cast<std::size_t>(cursor.column - 1)] = std::string(1, c);
    rows[r] = trimmed(row_cells);
    if (++cursor.column > 80) {
      cursor.column = 1;
      ++cursor.row;
    }
  }
  return {rows, cursor};
}

// Polls until two captures a moment apart agree.
std::vector<std::string> settled_rows(TmuxSession& session) {
  std::vector<std::string> last = session.rows();
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(100ms);
    std::vector<std::string> now = session.rows();
    if (now == last) return now;
    last = now;
  }
  return last;
}

// Polls until the pane shows exactly these rows.
bool shows(TmuxSession& session, const std::vector<std::string>& rows, std::chrono::milliseconds timeout) {
  return e2e::until([&] { return session.rows() == rows; }, timeout);
}

struct Prompt {
  const char* program;
  const char* first_screen;
  std::vector<std::string> keys;  // from the first screen to the prompt
  const char* shown;              // the prompt's text, up to where typing starts
  const char* next;               // what Enter on the flooded entry leads to
};

void PrintTo(const Prompt& prompt, std::ostream* out) { *out << prompt.program; }

class PasteFlood : public testing::TestWithParam<Prompt> {};

TEST_P(PasteFlood, KeepsTheFirst255CharactersAndStaysResponsive) {
  const Prompt& prompt = GetParam();
  TmuxSession session(e2e::binary(prompt.program));
  ASSERT_TRUE(session.wait_for(prompt.first_screen)) << joined(session.rows());
  for (const std::string& key : prompt.keys) session.press({key});
  ASSERT_TRUE(session.wait_for(prompt.shown)) << joined(session.rows());
  std::vector<std::string> before = session.rows();
  e2e::Cursor cursor = session.cursor();
  std::string paste = paste_of(10000);
  Echoed expected = echo_onto(before, cursor, std::string_view(paste).substr(0, max_entry));

  auto start = std::chrono::steady_clock::now();
  session.type(paste);
  // The full entry shows once the 255th character is taken and stays until the Backspace,
  // which comes after the whole paste: the 9,745 characters before it are dropped.
  ASSERT_TRUE(shows(session, expected.rows, 20s)) << joined(session.rows());
  session.press({"BSpace"});
  Echoed after_backspace = echo_onto(before, cursor, std::string_view(paste).substr(0, max_entry - 1));
  EXPECT_TRUE(shows(session, after_backspace.rows, 30s)) << joined(session.rows());
  auto settled = std::chrono::steady_clock::now() - start;
  e2e::Cursor now = session.cursor();
  EXPECT_EQ(now.row, after_backspace.cursor.row);
  EXPECT_EQ(now.column, after_backspace.cursor.column);
  EXPECT_TRUE(now.visible);
  RecordProperty("paste_to_backspace_ms",
                 static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(settled).count()));

  // Typed again, the 255th character fills the entry; what follows it is ignored.
  session.type(std::string(1, paste[max_entry - 1]) + "more");
  EXPECT_TRUE(shows(session, expected.rows, e2e::patience)) << joined(session.rows());
  EXPECT_EQ(joined(settled_rows(session)), joined(expected.rows));
  session.press({"Enter"});
  EXPECT_TRUE(session.wait_for(prompt.next)) << joined(session.rows());
}

// An entry of 255 characters that are not a number reads as 0.
INSTANTIATE_TEST_SUITE_P(BothPrograms, PasteFlood,
                         testing::Values(Prompt{"arith", "pressione a tecla da sua opcao", {"2"},
                                                "Valor do primeiro inteiro : ", "Valor do segundo inteiro"},
                                         Prompt{"eisentest", "CRITERIO DE EISENSTEIN", {"Space"}, "polinomio? ",
                                                "p(x) = ( 0 )"}),
                         [](const testing::TestParamInfo<Prompt>& info) { return std::string(info.param.program); });

constexpr const char* backspace = "\x7f";
constexpr const char* left_arrow = "\x1b[D";

struct Burst {
  const char* name;
  const char* program;
  const char* first_screen;
  std::vector<std::string> keys;  // terminal bytes, one key each
  const char* last_screen;        // shown once every key is taken
  bool program_ends;              // by itself, after the last key
};

void PrintTo(const Burst& burst, std::ostream* out) { *out << burst.name; }

// What the pane shows once the keys are taken, typed all at once or one by one.
std::vector<std::string> final_rows(const Burst& burst, bool all_at_once, std::optional<int>& status) {
  TmuxSession session(e2e::binary(burst.program));
  EXPECT_TRUE(session.wait_for(burst.first_screen)) << joined(session.rows());
  if (all_at_once) {
    std::string bytes;
    for (const std::string& key : burst.keys) bytes += key;
    session.type(bytes);
  } else {
    for (const std::string& key : burst.keys) {
      session.type(key);
      std::this_thread::sleep_for(40ms);
    }
  }
  EXPECT_TRUE(session.wait_for(burst.last_screen, 20s)) << joined(session.rows());
  if (burst.program_ends) {
    status = session.wait_exit(20s);
    EXPECT_TRUE(session.wait_for(TmuxSession::prompt));
  }
  return settled_rows(session);
}

class TypeAhead : public testing::TestWithParam<Burst> {};

TEST_P(TypeAhead, RunsAsIfTypedKeyByKey) {
  std::optional<int> slow_status;
  std::optional<int> burst_status;
  std::vector<std::string> slow = final_rows(GetParam(), false, slow_status);
  std::vector<std::string> burst = final_rows(GetParam(), true, burst_status);
  EXPECT_EQ(joined(burst), joined(slow));
  EXPECT_EQ(burst_status, slow_status);
  if (GetParam().program_ends) {
    EXPECT_EQ(burst_status, std::optional<int>(0));
  }
}

// arith: three tools with their keys after each, corrections by Backspace and the Left
// arrow, up to the last tool's result. eisentest: title key, count, three terms, verdict.
INSTANTIATE_TEST_SUITE_P(
    BothPrograms, TypeAhead,
    testing::Values(Burst{"arith",
                          "arith",
                          "pressione a tecla da sua opcao",
                          {"1", "1", "2", "\r", "x", "2", "1", "2", "9", backspace, "\r", "1", "7", left_arrow, "8", "\r",
                           "x", "3", "4", "\r", "1", "2", "\r", "1", "8", "\r", "3", "0", "\r", "4", "2", "\r"},
                          "Minimo multiplo comum =",
                          false},
                    Burst{"eisentest",
                          "eisentest",
                          "CRITERIO DE EISENSTEIN",
                          {" ", "3", "\r", "1", "\r", "2", "\r", "4", "\r", "1", "\r", "2", "\r", "0", "\r"},
                          "irredutivel",
                          true}),
    [](const testing::TestParamInfo<Burst>& info) { return std::string(info.param.name); });

TEST(TypeAheadBreak, CtrlCInABurstEndsTheRunAndTheKeysAfterItAreNeverTaken) {
  TmuxSession session(e2e::binary("arith"));
  ASSERT_TRUE(session.wait_for("pressione a tecla da sua opcao")) << joined(session.rows());
  // Without the break these would give the second prompt of tool 2.
  session.type("212\x03" "17\r");
  std::optional<int> status = session.wait_exit(10s);
  ASSERT_TRUE(status.has_value()) << joined(session.rows());
  EXPECT_EQ(*status, 128 + SIGINT);
  EXPECT_EQ(session.stty_after(), session.stty_before());
  ASSERT_TRUE(session.wait_for(TmuxSession::prompt));
  std::string shown = session.text();
  EXPECT_EQ(shown.find("Valor do segundo inteiro"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("1217"), std::string::npos) << shown;
}

}  // namespace
