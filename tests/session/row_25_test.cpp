// Neither program ever leaves a glyph on row 25, which is what lets a terminal of 24 rows
// show them whole: checked on every frame of many runs of random keys, errors, breaks
// and endings included.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "arith/arith_program.hpp"
#include "eisentest/eisen_program.hpp"
#include "session_support.hpp"

namespace {

class Row25Watch : public console::ScriptedHost {
 public:
  void present(const console::Screen& screen) override {
    console::ScriptedHost::present(screen);
    std::string row = screen.row_text(console::Screen::rows);
    if (row.find_first_not_of(std::string(" \0", 2)) != std::string::npos && first_fault_.empty()) {
      first_fault_ = "frame " + std::to_string(frames()) + ": row 25 shows '" + row + "'";
    }
  }
  const std::string& first_fault() const { return first_fault_; }

 private:
  std::string first_fault_;
};

// Keys the programs' prompts and menu take, with some that end or break a run.
std::string random_keys(std::mt19937& random, std::size_t count) {
  static const std::string keys = "0123456789012345678912341234-.E\r\r\r\r\x08\x1b x";
  std::string script;
  for (std::size_t i = 0; i < count; ++i) script += keys[random() % keys.size()];
  return script;
}

struct Program {
  const char* name;
  void (*run)(console::Console&);
};

TEST(Row25, StaysBlankInEveryFrameOfBothPrograms) {
  std::mt19937 random(25);
  for (Program program : {Program{"arith", arith::run_arith}, Program{"eisentest", eisentest::run_eisentest}}) {
    for (int run = 0; run < 300; ++run) {
      Row25Watch host;
      std::string keys = random_keys(random, 20 + random() % 400);
      host.type(keys);
      if (run % 7 == 0) host.press_break();
      run_scripted(host, program.run);
      ASSERT_EQ(host.first_fault(), "") << program.name << " with keys '" << keys << "'";
    }
  }
}

// The longest outputs: a scroll from row 24 and an error stop's message at the bottom.
TEST(Row25, StaysBlankThroughScrollsAndErrorStops) {
  std::string many = "340\r";
  for (int i = 0; i < 40; ++i) many += std::to_string(i * 7 - 50) + "\r";
  std::string eisen = "k30\r";
  for (int exponent = 29; exponent >= 0; --exponent) eisen += "2\r" + std::to_string(exponent) + "\r";
  struct Case {
    Program program;
    std::string keys;
  };
  Program arith{"arith", arith::run_arith};
  Program eisentest{"eisentest", eisentest::run_eisentest};
  for (const Case& c : {Case{arith, many}, Case{arith, "13000000000\r"}, Case{eisentest, eisen}, Case{eisentest, " 40000\r"}}) {
    Row25Watch host;
    host.type(c.keys);
    run_scripted(host, c.program.run);
    EXPECT_EQ(host.first_fault(), "") << c.program.name << " with keys '" << c.keys << "'";
  }
}

}  // namespace
