#include "console/renderer.hpp"

#include <algorithm>
#include <vector>

#include "console/cp437.hpp"
#include "console/cursor_moves.hpp"

namespace console {
namespace {

constexpr int columns = Screen::columns;
constexpr int cell_count = Screen::rows * columns;
constexpr std::int16_t blank = ' ';

using Grid = std::array<TerminalPicture::Row, Screen::rows>;

// The picture while a frame is being built, and the bytes so far.
struct Paint {
  TerminalPicture picture;
  std::string out;
  bool erased_below = false;  // the rows past 25 were cleared by this frame
};

Grid target_of(const Screen& screen) {
  Grid grid{};
  for (int row = 1; row <= Screen::rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      std::uint8_t code = screen.cell(row, column).code;
      grid[row - 1][column - 1] = code == 0 ? blank : code;  // both are drawn as a blank
    }
  }
  return grid;
}

std::int16_t& cell(TerminalPicture& picture, int index) { return picture.cells[index / columns][index % columns]; }
std::int16_t cell(const Grid& grid, int index) { return grid[index / columns][index % columns]; }

// An erase may only hit cells that change anyway or end blank, so nothing right
// on the terminal blinks.
bool erasable(std::int16_t shown, std::int16_t wanted) {
  return wanted == blank || (shown != TerminalPicture::unknown && shown != wanted);
}

void write_glyph(Paint& paint, int row, int column, std::int16_t code) {
  TerminalPicture& picture = paint.picture;
  move_cursor(picture, paint.out, row, column);
  paint.out += cp437_to_utf8(static_cast<std::uint8_t>(code));
  picture.cells[row - 1][column - 1] = code;
  if (column == columns) {
    picture.wrap_pending = true;
  } else {
    picture.cursor_column = column + 1;
  }
}

void write_differences(Paint& paint, const Grid& target, int row, int first, int last) {
  for (int column = first; column <= last; ++column) {
    std::int16_t wanted = target[row - 1][column - 1];
    if (paint.picture.cells[row - 1][column - 1] != wanted) write_glyph(paint, row, column, wanted);
  }
}

// The first differing cell at or after `from` (linear index), or -1.
int first_difference(const TerminalPicture& picture, const Grid& target, int from, int end) {
  for (int index = from; index < end; ++index) {
    if (picture.cells[index / columns][index % columns] != cell(target, index)) return index;
  }
  return -1;
}

// Where an erase to the end of [begin, end) may start: at the first difference past the
// cells that must survive, or past the last non-blank wanted cell. At most two places.
std::array<int, 2> erase_points(const TerminalPicture& picture, const Grid& target, int begin, int end) {
  int tail = end;
  while (tail > begin && cell(target, tail - 1) == blank) --tail;
  int may_erase = tail;
  while (may_erase > begin &&
         erasable(picture.cells[(may_erase - 1) / columns][(may_erase - 1) % columns], cell(target, may_erase - 1))) {
    --may_erase;
  }
  int early = first_difference(picture, target, may_erase, end);
  int late = first_difference(picture, target, tail, end);
  return {early, late == early ? -1 : late};
}

Paint fork(const Paint& paint) { return Paint{paint.picture, {}, paint.erased_below}; }

void keep_shorter(Paint& best, Paint&& candidate) {
  if (candidate.out.size() < best.out.size()) best = std::move(candidate);
}

void adopt(Paint& paint, Paint&& candidate) {
  paint.out += candidate.out;
  paint.picture = candidate.picture;
  paint.erased_below = candidate.erased_below;
}

void erase_line(Paint& paint, int row, int column) {
  move_cursor(paint.picture, paint.out, row, column);
  paint.out += "\x1b[K";
  std::fill(paint.picture.cells[row - 1].begin() + (column - 1), paint.picture.cells[row - 1].end(), blank);
}

void erase_below(Paint& paint, int index) {
  move_cursor(paint.picture, paint.out, index / columns + 1, index % columns + 1);
  paint.out += "\x1b[J";
  for (int i = index; i < cell_count; ++i) cell(paint.picture, i) = blank;
  paint.erased_below = true;
}

// One row from `first` on: glyph by glyph, or with an erase to its end where shorter.
void paint_row(Paint& paint, const Grid& target, int row, int first) {
  int begin = (row - 1) * columns + (first - 1);
  int end = row * columns;
  if (first_difference(paint.picture, target, begin, end) < 0) return;
  Paint best = fork(paint);
  write_differences(best, target, row, first, columns);
  for (int point : erase_points(paint.picture, target, begin, end)) {
    if (point < 0) continue;
    int at = point % columns + 1;
    Paint candidate = fork(paint);
    write_differences(candidate, target, row, first, at - 1);
    erase_line(candidate, row, at);
    write_differences(candidate, target, row, at, columns);
    keep_shorter(best, std::move(candidate));
  }
  adopt(paint, std::move(best));
}

void paint_rows(Paint& paint, const Grid& target, int first_row, int last_row) {
  for (int row = first_row; row <= last_row; ++row) paint_row(paint, target, row, 1);
}

// Ends the frame: rows past 25 cleared when asked, cursor at the screen cursor.
void finish_paint(Paint& paint, const Screen& screen, bool clear_below) {
  if (clear_below && !paint.erased_below) {
    paint.out += absolute_move(Screen::rows + 1, 1) + "\x1b[J";
    paint.picture.cursor_row = Screen::rows + 1;
    paint.picture.cursor_column = 1;
    paint.picture.cursor_known = true;
    paint.picture.wrap_pending = false;
    paint.erased_below = true;
  }
  move_cursor(paint.picture, paint.out, screen.cursor_row(), screen.cursor_column());
}

struct Run {
  int row;
  int first;
  int last;
};

// A gap of so few bytes is crossed by rewriting it, so it does not split a run.
constexpr std::size_t short_gap_bytes = 4;

std::size_t gap_bytes(const TerminalPicture::Row& shown, int first, int last) {
  std::size_t bytes = 0;
  for (int column = first; column <= last && bytes <= short_gap_bytes; ++column) {
    std::int16_t code = shown[column - 1];
    bytes += code == TerminalPicture::unknown ? short_gap_bytes + 1 : cp437_to_utf8(static_cast<std::uint8_t>(code)).size();
  }
  return bytes;
}

// Stretches of differing cells, in screen order.
std::vector<Run> difference_runs(const TerminalPicture& picture, const Grid& target) {
  std::vector<Run> runs;
  for (int row = 1; row <= Screen::rows; ++row) {
    const TerminalPicture::Row& shown = picture.cells[row - 1];
    for (int column = 1; column <= columns; ++column) {
      if (shown[column - 1] == target[row - 1][column - 1]) continue;
      if (!runs.empty() && runs.back().row == row &&
          gap_bytes(shown, runs.back().last + 1, column - 1) <= short_gap_bytes) {
        runs.back().last = column;
      } else {
        runs.push_back(Run{row, column, column});
      }
    }
  }
  return runs;
}

// Beyond this many runs the search for the nearest one costs more than it saves.
constexpr std::size_t nearest_first_limit = 64;

// Always the run the cursor reaches most cheaply next: a frame drawn down its left
// and right edges costs a line feed and a backspace per side instead of a trip across.
bool paint_nearest_first(Paint& paint, const Grid& target) {
  std::vector<Run> runs = difference_runs(paint.picture, target);
  if (runs.size() > nearest_first_limit) return false;
  while (!runs.empty()) {
    auto nearest = runs.begin();
    std::size_t nearest_cost = cheapest_move(paint.picture, nearest->row, nearest->first).size();
    for (auto run = runs.begin() + 1; run != runs.end() && nearest_cost > 0; ++run) {
      std::size_t cost = cheapest_move(paint.picture, run->row, run->first).size();
      if (cost < nearest_cost) {
        nearest = run;
        nearest_cost = cost;
      }
    }
    write_differences(paint, target, nearest->row, nearest->first, nearest->last);
    runs.erase(nearest);
  }
  return true;
}

// Every difference row by row, or nearest run first, each with or without one erase
// to the end of the screen; the shortest wins.
void paint_screen(Paint& paint, const Grid& target, const Screen& screen, bool clear_below) {
  Paint best = fork(paint);
  paint_rows(best, target, 1, Screen::rows);
  finish_paint(best, screen, clear_below);
  Paint nearest = fork(paint);
  if (paint_nearest_first(nearest, target)) {
    finish_paint(nearest, screen, clear_below);
    keep_shorter(best, std::move(nearest));
  }
  for (int point : erase_points(paint.picture, target, 0, cell_count)) {
    if (point < 0) continue;
    int row = point / columns + 1;
    int column = point % columns + 1;
    Paint candidate = fork(paint);
    paint_rows(candidate, target, 1, row - 1);
    write_differences(candidate, target, row, 1, column - 1);
    erase_below(candidate, point);
    paint_row(candidate, target, row, column);
    paint_rows(candidate, target, row + 1, Screen::rows);
    finish_paint(candidate, screen, clear_below);
    keep_shorter(best, std::move(candidate));
    Paint erased_first = fork(paint);
    erase_below(erased_first, point);
    if (paint_nearest_first(erased_first, target)) {
      finish_paint(erased_first, screen, clear_below);
      keep_shorter(best, std::move(erased_first));
    }
  }
  adopt(paint, std::move(best));
}

// The terminal scrolls its region of rows 1 to 24 with line feeds on row 24.
void scroll_terminal(Paint& paint, int count) {
  TerminalPicture& picture = paint.picture;
  int column = picture.cursor_known && !picture.wrap_pending ? picture.cursor_column : 1;
  if (cheapest_move(picture, Screen::scroll_rows, 1).size() < cheapest_move(picture, Screen::scroll_rows, column).size()) {
    column = 1;
  }
  move_cursor(picture, paint.out, Screen::scroll_rows, column);
  paint.out.append(static_cast<std::size_t>(count), '\n');
  auto region_end = picture.cells.begin() + Screen::scroll_rows;
  std::move(picture.cells.begin() + count, region_end, picture.cells.begin());
  for (auto row = region_end - count; row != region_end; ++row) row->fill(blank);
}

TerminalPicture unknown_picture() {
  TerminalPicture picture;
  for (auto& row : picture.cells) row.fill(TerminalPicture::unknown);
  return picture;
}

}  // namespace

// On a wider terminal old text right of column 80 would survive the grid's paint.
std::string Renderer::erase_right_of_grid() const {
  std::string out;
  if (terminal_columns_ <= Screen::columns) return out;
  for (int row = 1; row <= Screen::rows; ++row) out += absolute_move(row, Screen::columns + 1) + "\x1b[K";
  return out;
}

Renderer::Renderer(int terminal_rows, int terminal_columns)
    : terminal_rows_(terminal_rows), terminal_columns_(terminal_columns) {}

void Renderer::resize(int terminal_rows, int terminal_columns) {
  terminal_rows_ = terminal_rows;
  terminal_columns_ = terminal_columns;
  invalidate();
}

void Renderer::invalidate() { painted_ = false; }

std::string Renderer::frame(const Screen& screen) {
  Paint paint{picture_, {}, false};
  Grid target = target_of(screen);
  bool clear_below = false;
  if (!painted_) {
    // Default colours, and the scroll region, which also homes the cursor.
    paint.out = "\x1b[0m" + erase_right_of_grid() + "\x1b[1;24r";
    paint.picture = unknown_picture();
    paint.picture.cursor_known = true;
    clear_below = terminal_rows_ > Screen::rows;
  }
  std::uint64_t scrolls = screen.scroll_count() - scrolls_seen_;
  bool may_scroll = painted_ && scrolls > 0 && scrolls < static_cast<std::uint64_t>(Screen::scroll_rows);
  // A scroll followed by a clear is cheaper without the scroll.
  Paint scrolled = fork(paint);
  if (may_scroll) {
    scroll_terminal(scrolled, static_cast<int>(scrolls));
    paint_screen(scrolled, target, screen, clear_below);
  }
  paint_screen(paint, target, screen, clear_below);
  if (may_scroll && scrolled.out.size() <= paint.out.size()) paint = std::move(scrolled);
  picture_ = paint.picture;
  painted_ = true;
  scrolls_seen_ = screen.scroll_count();
  return std::move(paint.out);
}

std::string Renderer::finish(const Screen& screen) {
  std::string out = frame(screen);
  out += "\x1b[r";  // homes the cursor
  int row = screen.cursor_row();
  if (row < terminal_rows_) {
    out += "\x1b[" + std::to_string(row + 1) + ";1H";
  } else {
    out += "\x1b[" + std::to_string(row) + ";1H\r\n";
  }
  out += "\x1b[?25h";
  invalidate();
  return out;
}

}  // namespace console
