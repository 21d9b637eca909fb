// The bytes each benchmark session costs through the real renderer from a terminal it
// knows nothing about, against what curses sends for the same screens in this run.
#include <gtest/gtest.h>

#include "console/core/session.hpp"
#include "tests/support/counting_host.hpp"
#include "tests/support/curses_replay.hpp"
#include "tests/support/sessions.hpp"

namespace {

TEST(RenderBudget, EverySessionStaysWithinItsShareOfCurses) {
  std::vector<bench::Session> sessions = bench::sessions();
  for (const bench::Session& session : sessions) {
    bench::CountingHost host(bench::terminal_rows);
    host.type(session.keys);
    console::run_session(host, session.program);
    std::size_t first = host.flushes().front().bytes;
    std::size_t total = 0;
    for (const bench::FlushRecord& flush : host.flushes()) total += flush.bytes;

    std::optional<bench::CursesBytes> curses = bench::curses_replay(host.screens(), bench::terminal_rows);
    ASSERT_TRUE(curses) << session.name << ": curses could not draw";
    double curses_total = static_cast<double>(curses->first + curses->later);
    EXPECT_LE(static_cast<double>(total), bench::total_target * curses_total)
        << session.name << ": " << total << " bytes against curses's " << curses->first << " + " << curses->later;
    if (&session == &sessions.front()) {
      EXPECT_LE(first, bench::menu_first_target) << session.name;
    }
  }
}

}  // namespace
