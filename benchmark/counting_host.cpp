/*
 * Measures what each presented screen costs, setting the size of the renderer's frame beside a
 * lower bound worked out from the screens alone. The renderer and the remembered screen advance
 * together, one step per present call, so both describe the same previous state.
 */
#include "benchmark/counting_host.hpp"

#include <algorithm>

#include "console/cp437.hpp"

namespace bench {
namespace {

using console::Screen;

char32_t glyph(const Screen& screen, int row, int column) {
  return console::cp437_to_unicode(screen.cell(row, column).code);
}

// The glyph `shown` had at a cell after `scrolls` scrolls of rows 1 to 24.
char32_t scrolled_glyph(const Screen& shown, std::uint64_t scrolls, int row, int column) {
  if (row == Screen::rows || scrolls == 0 || scrolls >= static_cast<std::uint64_t>(Screen::scroll_rows)) {
    return glyph(shown, row, column);
  }
  // After 2 scrolls row 22 shows the old row 24, while row 23 would need row 25 and is blank.
  int from = row + static_cast<int>(scrolls);
  return from <= Screen::scroll_rows ? glyph(shown, from, column) : U' ';
}

// The lower bound over rows [first_row, last_row].
std::size_t lower_bound(const Screen& shown, std::uint64_t scrolls, const Screen& next, int first_row, int last_row) {
  std::size_t bytes = 0;
  for (int row = first_row; row <= last_row; ++row) {
    for (int column = 1; column <= Screen::columns; ++column) {
      // Cells are compared by glyph, so two codes that look the same cost nothing.
      if (scrolled_glyph(shown, scrolls, row, column) != glyph(next, row, column)) {
        bytes += console::cp437_to_utf8(next.cell(row, column).code).size();
      }
    }
  }
  return bytes;
}

std::size_t visible_bytes(const Screen& screen, int first_row, int last_row) {
  std::size_t bytes = 0;
  for (int row = first_row; row <= last_row; ++row) {
    for (int column = 1; column <= Screen::columns; ++column) {
      if (glyph(screen, row, column) != U' ') bytes += console::cp437_to_utf8(screen.cell(row, column).code).size();
    }
  }
  return bytes;
}

}  // namespace

CountingHost::CountingHost(bool start_warm) {
  // Rendering the blank screen first tells the renderer what the terminal shows; these bytes stay
  // out of the flush records.
  if (start_warm) warm_up_bytes_ = renderer_.frame(shown_).size();
}

void CountingHost::present(const Screen& screen) {
  ScriptedHost::present(screen);
  FlushRecord record;
  record.bytes = renderer_.frame(screen).size();
  record.scrolls = screen.scroll_count() - shown_.scroll_count();
  record.lower_bound = lower_bound(shown_, record.scrolls, screen, 1, Screen::rows);
  if (record.scrolls > 0) {
    // With 24 scrolling rows, 3 scrolls bring in rows 22 to 24, so this is 22. The minimum keeps
    // it from falling below 1.
    int first_new = Screen::scroll_rows - static_cast<int>(std::min<std::uint64_t>(record.scrolls, Screen::scroll_rows)) + 1;
    record.new_row_bytes = visible_bytes(screen, first_new, Screen::scroll_rows);
    record.only_new_rows_changed = lower_bound(shown_, record.scrolls, screen, 1, first_new - 1) == 0 &&
                                   lower_bound(shown_, record.scrolls, screen, Screen::rows, Screen::rows) == 0;
  }
  flushes_.push_back(record);
  // Must come last, since the scroll count and the bounds above are taken against the previous
  // screen.
  shown_ = screen;
}

}  // namespace bench
