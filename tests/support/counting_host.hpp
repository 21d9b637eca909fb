#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/render/renderer.hpp"
#include "console/core/scripted_host.hpp"

namespace bench {

// What one flush cost against what it could not have cost less than.
struct FlushRecord {
  std::size_t bytes = 0;
  // UTF-8 bytes of the non-blank glyphs new on this screen, against the last one
  // scrolled as the terminal scrolls (a scroll is free); the first against a blank.
  std::size_t lower_bound = 0;
  std::uint64_t scrolls = 0;
  std::size_t new_row_bytes = 0;       // visible glyphs of the rows a scroll brought in
  bool only_new_rows_changed = false;  // a pure scroll: nothing else differs
};

// A scripted host whose frames go through the real renderer, which starts from a
// terminal it knows nothing about, into a byte counter.
class CountingHost : public console::ScriptedHost {
 public:
  explicit CountingHost(int terminal_rows);

  void present(const console::Screen& screen) override;
  // The bytes of the way out after the last frame.
  std::size_t hand_back_bytes();

  const std::vector<FlushRecord>& flushes() const { return flushes_; }
  // The screen of every flush, in order.
  const std::vector<console::Screen>& screens() const { return screens_; }

 private:
  console::Renderer renderer_;
  std::vector<FlushRecord> flushes_;
  std::vector<console::Screen> screens_;
};

}  // namespace bench
