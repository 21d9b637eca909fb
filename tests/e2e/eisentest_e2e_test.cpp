/*
 * Runs the eisentest binary in a tmux pane, types in polynomials term by term and compares the
 * screen with expected pictures. A test passes the title with start_entry, sends coefficient and
 * exponent pairs with enter_terms, and leaves the ending to expect_ends_showing, which waits for
 * the exit and checks the status, the terminal settings and the final screen with the shell's
 * prompt below it. The cases cover a direct verdict, one on the reversed polynomial, none at all,
 * and an entry long enough to scroll.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/pane_text.hpp"
#include "tests/e2e/tmux_session.hpp"

using e2e::TmuxSession;
using namespace std::chrono_literals;

namespace {

using pane_text::first_25;
using pane_text::joined;
using pane_text::repeated;

using Terms = std::vector<std::pair<std::string, std::string>>;

// The expected pane, row by row (1-based), trailing blanks dropped as rows() gives them.
class Picture {
 public:
  // Pads a short line with blanks up to the column, then overwrites. Positions count bytes, so a
  // column equals its screen position only while no multi-byte glyph stands to its left on that
  // row. A replacement for a line with such glyphs should cover it whole.
  Picture& put(int row, int column, const std::string& text) {
    std::string& line = rows_[static_cast<std::size_t>(row - 1)];
    if (line.size() < static_cast<std::size_t>(column - 1)) line.resize(static_cast<std::size_t>(column - 1), ' ');
    line.replace(static_cast<std::size_t>(column - 1), text.size(), text);
    return *this;
  }
  const std::vector<std::string>& rows() const { return rows_; }

 private:
  std::vector<std::string> rows_ = std::vector<std::string>(25);
};


// Types the line and presses Enter without waiting for the program, so a caller that needs a
// certain prompt first must wait for it.
void enter(TmuxSession& session, const std::string& line) {
  // A lone "-" goes through send-keys as text; "-2" would be taken for a flag.
  if (line.starts_with('-')) {
    session.type("-");
    session.type(line.substr(1));
  } else {
    session.type(line);
  }
  session.press({"Enter"});
}

// Title key, then the count; the terms follow one line each.
void start_entry(TmuxSession& session, const std::string& count) {
  // Keys are sent only once the text they answer is on the screen: first the title, then the
  // question for the count.
  ASSERT_TRUE(session.wait_for("CRITERIO DE EISENSTEIN")) << joined(session.rows());
  session.press({"k"});
  ASSERT_TRUE(session.wait_for("Quantidade de termos nao nulos do polinomio?")) << joined(session.rows());
  enter(session, count);
}

// Sends the coefficient before the exponent, so {"2", "1"} stands for 2x. There is no wait between
// the answers; the program has to take them in turn from what was typed ahead.
void enter_terms(TmuxSession& session, const Terms& terms) {
  for (const auto& [coefficient, exponent] : terms) {
    enter(session, coefficient);
    enter(session, exponent);
  }
}

// The run ends by itself, without a key, with the verdict on the screen and the
// shell's prompt on the row below the verdict's last row.
void expect_ends_showing(TmuxSession& session, Picture picture, int verdict_last_row) {
  // The picture comes by value because the prompt is written into this copy. Waiting for the exit
  // first makes the screen final except for the prompt, which is awaited separately.
  std::optional<int> status = session.wait_exit();
  ASSERT_TRUE(status.has_value()) << "still running:\n" << joined(session.rows());
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(session.stty_after(), session.stty_before());
  ASSERT_TRUE(session.wait_for(TmuxSession::prompt));
  std::string prompt(TmuxSession::prompt);
  // The prompt's trailing blank must go, since captured rows carry none. With a verdict ending on
  // row 12 it is expected on row 13.
  picture.put(verdict_last_row + 1, 1, prompt.erase(prompt.find_last_not_of(' ') + 1));
  std::vector<std::string> rows = session.rows();
  EXPECT_EQ(first_25(rows), picture.rows()) << joined(rows);
}

// Common top of the verdict screens. The chained calls work on a temporary, which is copied into
// the return value before it goes away.
Picture polynomial_screen(const std::string& polynomial) {
  return Picture().put(5, 10, "Polinomio:").put(7, 10, polynomial);
}

// Stops before the number; the tests append the prime they expect.
const std::string with_prime = "Podemos aplicar o Criterio de Eisenstein com o primo";

// The prime is 2: it divides 2 and 2 but not the leading 1, and its square 4 does not divide the
// constant 2. The title is compared before start_entry, whose key leaves that screen.
TEST(EisentestE2E, TitleThenDirectVerdictForSquarePlusTwoXPlusTwo) {
  TmuxSession session(e2e::binary("eisentest"));
  ASSERT_TRUE(session.wait_for("CRITERIO DE EISENSTEIN")) << joined(session.rows());
  Picture title;
  title.put(9, 10, repeated("░", 60)).put(15, 10, repeated("░", 60));
  for (int row = 10; row <= 14; ++row) title.put(row, 10, "░░" + std::string(56, ' ') + "░░");
  // Replaces the blank row from the loop completely, as both texts have the same length: 16 + 22 +
  // 18 = 56 between the borders.
  title.put(12, 10, "░░" + std::string(16, ' ') + "CRITERIO DE EISENSTEIN" + std::string(18, ' ') + "░░");
  EXPECT_EQ(first_25(session.rows()), title.rows());

  start_entry(session, "3");
  enter_terms(session, {{"1", "2"}, {"2", "1"}, {"2", "0"}});
  Picture verdict = polynomial_screen("p(x) = ( 1 )x ^ 2  + ( 2 )x ^ 1  + ( 2 )");
  verdict.put(10, 10, "---------->  p(x) e' irredutivel sobre Q.").put(12, 23, with_prime + " 2");
  expect_ends_showing(session, verdict, 12);
}

// Directly 2 fails, since it divides the leading coefficient. With the coefficients reversed the
// polynomial is x^2 + 2x + 2, where 2 works, so the verdict has a second line and ends on row 13.
TEST(EisentestE2E, ReversedVerdictForTwoSquarePlusTwoXPlusOne) {
  TmuxSession session(e2e::binary("eisentest"));
  start_entry(session, "3");
  enter_terms(session, {{"2", "2"}, {"2", "1"}, {"1", "0"}});
  Picture verdict = polynomial_screen("p(x) = ( 2 )x ^ 2  + ( 2 )x ^ 1  + ( 1 )");
  verdict.put(10, 10, "----------> p(x) e' irredutivel sobre Q.")
      .put(12, 22, "Podemos aplicar o Criterio de Eisenstein ao polinomio")
      .put(13, 22, "(x^ 2 )p(1/x) com o primo 2");
  expect_ends_showing(session, verdict, 13);
}

// The outer coefficients are both 1, which no prime divides, so the criterion fails in either
// direction.
TEST(EisentestE2E, NoVerdictForSquarePlusOne) {
  TmuxSession session(e2e::binary("eisentest"));
  start_entry(session, "2");
  enter_terms(session, {{"1", "2"}, {"1", "0"}});
  Picture verdict = polynomial_screen("p(x) = ( 1 )x ^ 2  + ( 1 )");
  verdict.put(10, 10, "---------->  O Criterio de Eisenstein nao se aplica neste caso");
  expect_ends_showing(session, verdict, 10);
}

// Compares one whole row, where a search of the screen would already be satisfied by an earlier
// block's prompt. The text must carry no trailing blanks, and a capture too short to have the row
// counts as not there yet.
bool wait_for_row(TmuxSession& session, int row, const std::string& text, std::chrono::milliseconds timeout = e2e::patience) {
  return e2e::until(
      [&] {
        std::vector<std::string> rows = session.rows();
        return rows.size() >= static_cast<std::size_t>(row) && rows[static_cast<std::size_t>(row - 1)] == text;
      },
      timeout);
}

// Six blocks of four rows pass row 24: the entry screen scrolls the instructions away
// and row 25 stays blank; the long polynomial then carries onto row 8.
TEST(EisentestE2E, SixTermsScrollTheEntryAndWrapThePolynomial) {
  TmuxSession session(e2e::binary("eisentest"));
  start_entry(session, "6");
  Terms terms = {{"1", "5"}, {"2", "4"}, {"4", "3"}, {"6", "2"}, {"10", "1"}, {"-2", "0"}};
  // Holds back the last term and then sends only its coefficient, so the program stops at the
  // final exponent and the scrolled entry screen can be inspected.
  enter_terms(session, Terms(terms.begin(), terms.end() - 1));
  enter(session, terms.back().first);
  // A prompt already answered has its number after it, so exact equality picks out the one still
  // open.
  const std::string exponent_prompt = std::string(28, ' ') + "expoente?";
  ASSERT_TRUE(wait_for_row(session, 24, exponent_prompt)) << joined(session.rows());

  // Four scrolls so far: block k's "Termo" row, first on row 6 + 4(k - 1), is now 4 higher.
  Picture entry;
  for (int term = 1; term <= 6; ++term) {
    // Gives row 2 for the first block and row 22 for the sixth, whose open prompt is then on row
    // 24.
    int top = 2 + 4 * (term - 1);
    entry.put(top, 19, "Termo " + std::to_string(term) + " :");
    entry.put(top + 1, 29, "coeficiente? " + terms[static_cast<std::size_t>(term - 1)].first);
    if (term < 6) entry.put(top + 2, 29, "expoente? " + terms[static_cast<std::size_t>(term - 1)].second);
  }
  entry.put(24, 29, "expoente?");
  EXPECT_EQ(first_25(session.rows()), entry.rows()) << joined(session.rows());
  e2e::Cursor cursor = session.cursor();
  EXPECT_EQ(cursor.row, 24);
  // The prompt takes columns 29 to 37 and a blank 38, so typing starts at 39.
  EXPECT_EQ(cursor.column, 39);

  enter(session, terms.back().second);
  // These 67 characters start at column 10 and end at 76. The next piece, ")x ^ 1", would run past
  // column 80 and goes to row 8 as a whole, which moves the verdict one row down. The prime 2
  // divides every coefficient but the leading 1, and 4 does not divide -2.
  Picture verdict = polynomial_screen("p(x) = ( 1 )x ^ 5  + ( 2 )x ^ 4  + ( 4 )x ^ 3  + ( 6 )x ^ 2  + ( 10");
  verdict.put(8, 1, ")x ^ 1  + (-2 )")
      .put(11, 10, "---------->  p(x) e' irredutivel sobre Q.")
      .put(13, 23, with_prime + " 2");
  expect_ends_showing(session, verdict, 13);
}

}  // namespace
