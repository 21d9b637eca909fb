#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/renderer.hpp"
#include "console/scripted_host.hpp"

namespace bench {

// What one flush cost against what it could not have cost less than.
struct FlushRecord {
  std::size_t bytes = 0;
  // UTF-8 bytes of the cells whose glyph differs from the last flushed screen,
  // that screen first scrolled as the terminal scrolls (so a scroll is free).
  std::size_t lower_bound = 0;
  std::uint64_t scrolls = 0;
  std::size_t new_row_bytes = 0;  // visible glyphs of the rows the scroll brought in
  bool only_new_rows_changed = false;  // a pure scroll: nothing else differs
};

// A scripted host whose frames go through the real renderer into a byte counter.
// The terminal starts blank: either painted blank by the renderer beforehand
// (warm, the usual case), or unknown to it (cold, what a real start sends).
class CountingHost : public console::ScriptedHost {
 public:
  explicit CountingHost(bool start_warm);

  void present(const console::Screen& screen) override;

  const std::vector<FlushRecord>& flushes() const { return flushes_; }
  std::size_t warm_up_bytes() const { return warm_up_bytes_; }

 private:
  console::Renderer renderer_;
  console::Screen shown_;
  std::size_t warm_up_bytes_ = 0;
  std::vector<FlushRecord> flushes_;
};

}  // namespace bench
