// The test terminal's account of what each byte did, which the benchmark's byte classes
// are read from: every byte told once, with the effect a terminal gives it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/vt_emulator.hpp"

namespace {

using Effect = VtEmulator::Effect;
using Told = std::vector<std::pair<Effect, std::size_t>>;

TEST(VtEmulatorEffects, EachByteIsToldOnceWithItsEffect) {
  // Fed in this order on a 3-row terminal whose cells are unknown.
  const std::vector<std::pair<std::string, Told>> steps = {
      {"\x1b[r", {{Effect::scroll_setup, 3}}},
      {"ab", {{Effect::new_glyph, 1}, {Effect::new_glyph, 1}}},
      {"\r", {{Effect::move, 1}}},
      {"a", {{Effect::same_glyph, 1}}},
      {" ", {{Effect::blank, 1}}},
      {"\b\x1b[K", {{Effect::move, 1}, {Effect::erase, 3}}},
      {" ", {{Effect::same_glyph, 1}}},  // over the erase's blank
      {"\n\n", {{Effect::move, 1}, {Effect::move, 1}}},
      {"\n", {{Effect::scroll_feed, 1}}},  // on the last row
      {"\x1b[2;5H\xe2\x95\x90", {{Effect::move, 6}, {Effect::new_glyph, 3}}},
      {"\x1b[3D\x1b[J", {{Effect::move, 4}, {Effect::erase, 3}}},
      {"\x1b(B\x1b[?25h", {{Effect::charset, 3}, {Effect::other, 6}}},
  };
  VtEmulator terminal(3, U'\uFFFF');
  Told told;
  terminal.listen([&told](Effect effect, std::size_t bytes) { told.emplace_back(effect, bytes); });
  for (const auto& [bytes, want] : steps) {
    told.clear();
    terminal.feed(bytes);
    EXPECT_EQ(told, want) << "fed " << testing::PrintToString(bytes);
  }
  EXPECT_TRUE(terminal.faults().empty()) << terminal.faults().front();
}

}  // namespace
