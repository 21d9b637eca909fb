/*
 * Sends each presented screen through one renderer and records its byte count beside a minimum
 * computed from the glyphs alone. That minimum compares the screen with the last one kept, shifted
 * by the scrolls between them, so frames must come in order. Each frame adds one record and one
 * screen, at matching indexes.
 */
#include "tests/support/counting_host.hpp"

#include <algorithm>

#include "console/render/cp437.hpp"

namespace bench {
namespace {

using console::Screen;

char32_t glyph(const Screen& screen, int row, int column) {
  return console::cp437_to_unicode(screen.cell(row, column).code);
}

// The glyph `shown` had at a cell after `scrolls` scrolls of rows 1 to 24.
char32_t scrolled_glyph(const Screen* shown, std::uint64_t scrolls, int row, int column) {
  if (shown == nullptr) return U' ';
  // Row 25 lies outside the scrolling rows, so it keeps its glyph whatever the count.
  if (row == Screen::rows || scrolls == 0) return glyph(*shown, row, column);
  if (scrolls >= static_cast<std::uint64_t>(Screen::scroll_rows)) return U' ';
  int from = row + static_cast<int>(scrolls);
  // After 3 scrolls row 20 shows the old row 23, while row 22 would need row 25 and is blank.
  return from <= Screen::scroll_rows ? glyph(*shown, from, column) : U' ';
}

// The lower bound over rows [first_row, last_row].
std::size_t new_glyph_bytes(const Screen* shown, std::uint64_t scrolls, const Screen& next, int first_row, int last_row) {
  std::size_t bytes = 0;
  for (int row = first_row; row <= last_row; ++row) {
    for (int column = 1; column <= Screen::columns; ++column) {
      char32_t want = glyph(next, row, column);
      // Erasing a glyph costs nothing here, which keeps the sum a lower bound.
      if (want != U' ' && scrolled_glyph(shown, scrolls, row, column) != want) {
        bytes += console::cp437_to_utf8(next.cell(row, column).code).size();
      }
    }
  }
  return bytes;
}

// Counts glyphs that turned blank too, unlike new_glyph_bytes.
std::size_t changed_cells(const Screen& shown, std::uint64_t scrolls, const Screen& next, int first_row, int last_row) {
  std::size_t count = 0;
  for (int row = first_row; row <= last_row; ++row) {
    for (int column = 1; column <= Screen::columns; ++column) {
      if (scrolled_glyph(&shown, scrolls, row, column) != glyph(next, row, column)) ++count;
    }
  }
  return count;
}

}  // namespace

CountingHost::CountingHost(int terminal_rows) : renderer_(terminal_rows) {}

void CountingHost::present(const Screen& screen) {
  ScriptedHost::present(screen);
  // Points into screens_, so it must not be used after the push_back below, which may reallocate.
  const Screen* shown = screens_.empty() ? nullptr : &screens_.back();
  FlushRecord record;
  record.bytes = renderer_.frame(screen).size();
  record.scrolls = shown == nullptr ? 0 : screen.scroll_count() - shown->scroll_count();
  record.lower_bound = new_glyph_bytes(shown, record.scrolls, screen, 1, Screen::rows);
  if (record.scrolls > 0) {
    // 3 scrolls give row 22; 30 are capped at 24 and give row 1, leaving no rows above to compare.
    int first_new = Screen::scroll_rows - static_cast<int>(std::min<std::uint64_t>(record.scrolls, Screen::scroll_rows)) + 1;
    record.new_row_bytes = new_glyph_bytes(nullptr, 0, screen, first_new, Screen::scroll_rows);
    record.only_new_rows_changed = changed_cells(*shown, record.scrolls, screen, 1, first_new - 1) == 0 &&
                                   changed_cells(*shown, record.scrolls, screen, Screen::rows, Screen::rows) == 0;
  }
  flushes_.push_back(record);
  screens_.push_back(screen);
}

std::size_t CountingHost::hand_back_bytes() {
  return renderer_.finish(screens_.empty() ? Screen() : screens_.back()).size();
}

}  // namespace bench
