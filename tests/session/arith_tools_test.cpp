#include <gtest/gtest.h>

#include "arith_tools_support.hpp"

namespace {

// Every tool returns to the silent key wait and then to a fresh menu; the key
// after a tool is never used, even one that would end the program at the menu.
TEST(ArithTools, EachToolReturnsThroughTheKeyWaitToTheMenu) {
  for (const char* script : {"1" "12\r", "1" "7\r", "2" "12\r30\r", "2" "6\r3\r", "3" "3\r12\r18\r30\r", "3" "1\r",
                             "4" "3\r1\r7\r", "4" "3\r2\r6\r", "4" "0\r0\r0\r"}) {
    console::ScriptedHost host;
    host.type(std::string(script) + "5x");
    SessionRun run = run_scripted(host, arith::run_arith);
    EXPECT_EQ(run.exit.reason, console::ExitReason::end) << script;
    EXPECT_EQ(run.keys_left, 0u) << script;
    EXPECT_EQ(run.at(7, 35).substr(0, 12), " ARITMETICA ") << script;
    EXPECT_EQ(run.at(16, 18).substr(0, 32), "4.  Resolucao da congruencia ax ") << script;
    for (int row : {1, 2, 3, 4, 5, 6, 20, 21, 22, 23, 24, 25}) EXPECT_TRUE(run.blank(row)) << script << " row " << row;
  }
}

}  // namespace
