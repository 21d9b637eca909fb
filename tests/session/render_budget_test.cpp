// The bytes each benchmark session costs through the real renderer from a terminal it
// knows nothing about, held to the targets ./bench reports against.
#include <gtest/gtest.h>

#include "benchmark/sessions.hpp"
#include "console/terminal/renderer.hpp"
#include "console/scripted_host.hpp"
#include "console/session.hpp"

namespace {

class ByteCount : public console::ScriptedHost {
 public:
  void present(const console::Screen& screen) override {
    console::ScriptedHost::present(screen);
    std::size_t bytes = renderer_.frame(screen).size();
    (frames() == 1 ? first : later) += bytes;
  }
  std::size_t first = 0;
  std::size_t later = 0;

 private:
  console::Renderer renderer_{bench::terminal_rows};
};

TEST(RenderBudget, EverySessionStaysWithinItsTargets) {
  std::vector<bench::Session> sessions = bench::sessions();
  for (const bench::Session& session : sessions) {
    ByteCount host;
    host.type(session.keys);
    console::run_session(host, session.program);
    double curses = static_cast<double>(session.curses_first + session.curses_later);
    EXPECT_LE(static_cast<double>(host.first + host.later), bench::total_target * curses)
        << session.name << ": " << host.first << " + " << host.later << " bytes";
  }
  ByteCount menu;
  menu.type(sessions.front().keys);
  console::run_session(menu, sessions.front().program);
  EXPECT_LE(menu.first, bench::menu_first_target);
}

}  // namespace
