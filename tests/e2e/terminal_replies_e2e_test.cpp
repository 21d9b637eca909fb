// What a terminal sends of its own accord is no key, however long: xterm's device
// attributes run past the decoder's bound on a sequence's parameters.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/e2e/pane_text.hpp"
#include "tests/e2e/tmux_session.hpp"

using e2e::TmuxSession;
using namespace std::chrono_literals;

namespace {

using pane_text::joined;
using pane_text::menu_prompt;

constexpr const char* device_attributes = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";

bool shows_now(TmuxSession& session, std::string_view text) {
  for (const std::string& row : session.rows()) {
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

// At the menu a key would end arith: the key after the reply must open its tool.
TEST(LongReplyE2E, AtTheMenuIsNoKey) {
  TmuxSession session(e2e::binary("arith"));
  ASSERT_TRUE(session.wait_for(menu_prompt)) << joined(session.rows());
  session.type(std::string(device_attributes) + "2");
  EXPECT_TRUE(session.wait_for("Valor do primeiro inteiro : ")) << joined(session.rows());
}

// At the title a key leaves it: the digit after the reply must leave it, not land in
// the entry that follows.
TEST(LongReplyE2E, AtTheTitleIsNoKey) {
  TmuxSession session(e2e::binary("eisentest"));
  ASSERT_TRUE(session.wait_for("CRITERIO DE EISENSTEIN")) << joined(session.rows());
  session.type(std::string(device_attributes) + "7");
  const std::string question = "Quantidade de termos nao nulos do polinomio?";
  ASSERT_TRUE(session.wait_for(question)) << joined(session.rows());
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(shows_now(session, question + " 7")) << joined(session.rows());
}

// After a tool's result a key brings the menu back: the result must stay.
TEST(LongReplyE2E, AfterAToolIsNoKey) {
  TmuxSession session(e2e::binary("arith"));
  ASSERT_TRUE(session.wait_for(menu_prompt)) << joined(session.rows());
  session.press({"2"});
  ASSERT_TRUE(session.wait_for("Valor do primeiro inteiro : ")) << joined(session.rows());
  session.type("12");
  session.press({"Enter"});
  ASSERT_TRUE(session.wait_for("Valor do segundo inteiro : ")) << joined(session.rows());
  session.type("18");
  session.press({"Enter"});
  ASSERT_TRUE(session.wait_for("mmc( 18 , 12 ) = 36")) << joined(session.rows());
  session.type(device_attributes);
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(shows_now(session, "mmc( 18 , 12 ) = 36")) << joined(session.rows());
  EXPECT_FALSE(shows_now(session, menu_prompt)) << joined(session.rows());
  session.press({"Space"});
  EXPECT_TRUE(session.wait_for(menu_prompt)) << joined(session.rows());
  session.press({"x"});
  EXPECT_EQ(session.wait_exit(), 0);
}

}  // namespace
