/*
 * Sorts the bytes of rendered frames by their effect on a terminal, and renders such frames from
 * screens. One emulator follows the frames in order, so each byte is judged against what earlier
 * frames left behind. A listener adds it to the class its effect maps to, and the counts of each
 * frame are then summed.
 */
#include "benchmark/byte_classes.hpp"

#include <array>

#include "console/render/renderer.hpp"
#include "tests/support/vt_emulator.hpp"

namespace bench {
namespace {

// A cell no glyph is: the terminal's content before the first frame is unknown.
constexpr char32_t unknown = U'\uFFFF';

// Each effect's class, in the order of VtEmulator::Effect.
constexpr std::array<std::size_t ByteClasses::*, 9> class_of = {
    &ByteClasses::new_glyphs, &ByteClasses::blanks,       &ByteClasses::rewritten,
    &ByteClasses::moves,      &ByteClasses::scroll_feeds, &ByteClasses::erases,
    &ByteClasses::scroll_setup, &ByteClasses::charset,    &ByteClasses::other,
};
// Ties the table's length to the enum, whose last value must stay other; the order of the entries
// is not checked.
static_assert(static_cast<std::size_t>(VtEmulator::Effect::other) + 1 == class_of.size());

}  // namespace

ByteClasses& ByteClasses::operator+=(const ByteClasses& more) {
  new_glyphs += more.new_glyphs;
  redrawn_glyphs += more.redrawn_glyphs;
  blanks += more.blanks;
  moves += more.moves;
  rewritten += more.rewritten;
  erases += more.erases;
  scroll_setup += more.scroll_setup;
  scroll_feeds += more.scroll_feeds;
  charset += more.charset;
  other += more.other;
  return *this;
}

ByteClasses classify_frames(const std::vector<std::string>& frames, const std::vector<std::size_t>& lower_bounds,
                            int rows) {
  VtEmulator terminal(rows, unknown);
  ByteClasses all;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    ByteClasses frame;
    // The listener refers to this round's counts, so it must be set anew before each feed.
    terminal.listen([&frame](VtEmulator::Effect effect, std::size_t bytes) {
      frame.*class_of[static_cast<std::size_t>(effect)] += bytes;
    });
    terminal.feed(frames[i]);
    std::size_t bound = i < lower_bounds.size() ? lower_bounds[i] : 0;
    // Split per frame, before summing: 12 new glyph bytes against a bound of 10 leave 2 redrawn. A
    // bound above the count gives 0, where the unsigned subtraction would wrap.
    frame.redrawn_glyphs = frame.new_glyphs > bound ? frame.new_glyphs - bound : 0;
    all += frame;
  }
  return all;
}

std::vector<std::string> render_frames(const std::vector<console::Screen>& screens, int rows) {
  console::Renderer renderer(rows);
  std::vector<std::string> frames;
  frames.reserve(screens.size());
  for (const console::Screen& screen : screens) frames.push_back(renderer.frame(screen));
  return frames;
}

}  // namespace bench
