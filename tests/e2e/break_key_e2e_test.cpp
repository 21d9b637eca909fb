// The break key as shells expect it of a program that stops on it: the terminal given
// back, then death by SIGINT, so that a script running the program stops as well.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/e2e/pane_text.hpp"
#include "tests/e2e/tmux_session.hpp"

using e2e::PaneOptions;
using e2e::TmuxSession;

namespace {

using pane_text::joined;
using pane_text::menu_prompt;

TEST(BreakKeyE2E, AScriptStopsAtCtrlCUnderBashAndDash) {
  for (const char* shell : {"bash", "dash"}) {
    SCOPED_TRACE(shell);
    PaneOptions options;
    options.launcher = {shell, "-c", "\"$0\"; echo next"};
    TmuxSession session(e2e::binary("arith"), options);
    ASSERT_TRUE(session.wait_for(menu_prompt)) << joined(session.rows());
    session.press({"C-c"});
    std::optional<int> status = session.wait_exit();
    ASSERT_TRUE(status.has_value()) << joined(session.rows());
    EXPECT_EQ(*status, 128 + SIGINT);
    ASSERT_TRUE(session.wait_for(TmuxSession::prompt)) << joined(session.rows());
    std::string shown = session.text();
    EXPECT_EQ(shown.find("next"), std::string::npos) << "the script went on:\n" << shown;
    EXPECT_NE(shown.find("pressione a tecla da sua opcao"), std::string::npos) << "the screen stays:\n" << shown;
    EXPECT_EQ(session.stty_after(), session.stty_before());
    EXPECT_TRUE(session.cursor().visible);
  }
}

}  // namespace
