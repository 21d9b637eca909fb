#include "console/render/renderer.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>

#include "console/render/cp437.hpp"
#include "console/render/cursor_moves.hpp"

namespace console {
namespace {

constexpr int columns = Screen::columns;
constexpr std::int16_t blank = ' ';
constexpr std::size_t erase_bytes = 3;  // EL and ED alike
constexpr int short_stale_span = 3;     // stale glyphs over so few cells are overwritten with spaces
constexpr std::size_t nearest_first_limit = 64;

// Rows whose picture may differ from the screen (1-based). A row left out is known to
// show what the screen holds, so the scans below skip it: a typed key touches one row.
// ("Stale" below means something else: glyphs shown where the screen wants blanks.)
using RowMask = std::array<bool, Screen::rows + 1>;

RowMask every_row() {
  RowMask all;
  all.fill(true);
  return all;
}

// The code a cell should show; code 0 is drawn as a blank, so it is one.
std::int16_t wanted(const Screen& screen, int row, int column) {
  std::uint8_t code = screen.cell(row, column).code;
  return code == 0 ? blank : code;
}

// The switches in and out of the line-drawing set are left out of the costs.
std::size_t glyph_bytes(const TerminalPicture& picture, std::int16_t code) { return picture.sent(code).size; }

std::int16_t& shown(TerminalPicture& picture, int row, int column) { return picture.cells[row - 1][column - 1]; }
std::int16_t shown(const TerminalPicture& picture, int row, int column) { return picture.cells[row - 1][column - 1]; }

void forget(TerminalPicture& picture) {
  for (auto& row : picture.cells) row.fill(TerminalPicture::unknown);
  picture.cursor_known = false;
  picture.wrap_pending = false;
}

void cursor_home(TerminalPicture& picture) {
  picture.cursor_row = 1;
  picture.cursor_column = 1;
  picture.cursor_known = true;
  picture.wrap_pending = false;
}

void blank_cells(TerminalPicture& picture, int row, int first_column) {
  std::fill(picture.cells[row - 1].begin() + (first_column - 1), picture.cells[row - 1].end(), blank);
}

// An erase that must reach (row, column) may start earlier in the row, over cells that are
// blank and stay blank, where that is cheaper to reach; not when a glyph goes at the cell
// itself, since the cursor is then there anyway.
void erase_at(TerminalPicture& picture, const Screen& screen, std::string& out, int row, int column,
              std::string_view erase) {
  int start = column;
  if (wanted(screen, row, column) == blank) {
    std::size_t cost = cheapest_move(picture, row, column).size();
    for (int earlier = column - 1; earlier >= 1 && cost > 0; --earlier) {
      if (shown(picture, row, earlier) != blank || wanted(screen, row, earlier) != blank) break;
      std::size_t earlier_cost = cheapest_move(picture, row, earlier).size();
      if (earlier_cost < cost) {
        start = earlier;
        cost = earlier_cost;
      }
    }
  }
  move_cursor(picture, out, row, start);
  out += erase;
  blank_cells(picture, row, start);
}

// Step 2: non-blank cells of rows 1 to 24 that would differ, the picture scrolled `by`.
int differing_glyphs(const TerminalPicture& picture, const Screen& screen, int by) {
  int count = 0;
  for (int row = 1; row <= Screen::scroll_rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      std::int16_t want = wanted(screen, row, column);
      std::int16_t was = row + by <= Screen::scroll_rows ? shown(picture, row + by, column) : blank;
      if (want != blank && want != was) ++count;
    }
  }
  return count;
}

struct Cell {
  int row = 0;
  int column = 0;
};

// The first and last cell at or after `from` (in screen order, up to row `rows`) that
// show something other than a blank; row 0 when there is none.
std::pair<Cell, Cell> stale_span(const TerminalPicture& picture, Cell from, int rows, const RowMask& to_compare) {
  std::pair<Cell, Cell> span;
  for (int row = from.row; row <= rows; ++row) {
    if (!to_compare[row]) continue;  // shows the screen, which is blank from `from` on
    for (int column = row == from.row ? from.column : 1; column <= columns; ++column) {
      if (shown(picture, row, column) == blank) continue;
      if (span.first.row == 0) span.first = Cell{row, column};
      span.second = Cell{row, column};
    }
  }
  return span;
}

bool short_span(const std::pair<Cell, Cell>& span) {
  return span.first.row == span.second.row && span.second.column - span.first.column < short_stale_span;
}

// Step 3 for one row, up to `end` (its last column before the blank end): where to
// erase (column 0: nowhere) and the bytes of glyphs and erases it then costs.
struct RowPlan {
  int erase_column = 0;
  std::size_t bytes = 0;
};

RowPlan plan_row(const TerminalPicture& picture, const Screen& screen, int row, int end) {
  int first = 1;
  while (first <= end && shown(picture, row, first) == wanted(screen, row, first)) ++first;
  if (first > end) return {};
  int tail = end;  // the last non-blank column
  while (tail >= first && wanted(screen, row, tail) == blank) --tail;
  std::size_t overwrite = 0;
  std::size_t rewrite = erase_bytes;
  for (int column = first; column <= tail; ++column) {
    std::int16_t want = wanted(screen, row, column);
    if (shown(picture, row, column) != want) overwrite += glyph_bytes(picture, want);
    if (want != blank) rewrite += glyph_bytes(picture, want);
  }
  std::pair<Cell, Cell> stale = stale_span(picture, Cell{row, tail + 1}, row, every_row());
  bool erase_tail = stale.first.row != 0 && !short_span(stale);
  if (stale.first.row != 0) {
    overwrite += erase_tail ? erase_bytes : static_cast<std::size_t>(stale.second.column - stale.first.column + 1);
  }
  if (rewrite < overwrite) return {first, rewrite};
  return {erase_tail ? stale.first.column : 0, overwrite};
}

// The first cell whose shown glyph differs from the wanted one; row 0 when none.
Cell first_difference(const TerminalPicture& picture, const Screen& screen, int rows, const RowMask& to_compare) {
  for (int row = 1; row <= rows; ++row) {
    if (!to_compare[row]) continue;
    for (int column = 1; column <= columns; ++column) {
      if (shown(picture, row, column) != wanted(screen, row, column)) return Cell{row, column};
    }
  }
  return {};
}

std::size_t glyph_bytes_from(const TerminalPicture& picture, const Screen& screen, Cell from, int rows) {
  std::size_t bytes = 0;
  for (int row = from.row; row <= rows; ++row) {
    for (int column = row == from.row ? from.column : 1; column <= columns; ++column) {
      std::int16_t want = wanted(screen, row, column);
      if (want != blank) bytes += glyph_bytes(picture, want);
    }
  }
  return bytes;
}

void erase_below_from(TerminalPicture& picture, const Screen& screen, std::string& out, Cell from, int rows,
                      RowMask& to_compare) {
  erase_at(picture, screen, out, from.row, from.column, sequence::erase_below);
  for (int row = from.row + 1; row <= rows; ++row) blank_cells(picture, row, 1);
  for (int row = from.row; row <= rows; ++row) to_compare[row] = true;
}

void erase_step(TerminalPicture& picture, const Screen& screen, std::string& out, int rows, RowMask& to_compare,
                const RowMask& blank_rows) {
  Cell first = first_difference(picture, screen, rows, to_compare);
  if (first.row == 0) return;
  Cell last;  // the last non-blank cell wanted
  for (int row = rows; row >= 1 && last.row == 0; --row) {
    if (blank_rows[row]) continue;
    for (int column = columns; column >= 1; --column) {
      if (wanted(screen, row, column) != blank) {
        last = Cell{row, column};
        break;
      }
    }
  }
  std::vector<RowPlan> plans(static_cast<std::size_t>(rows + 1));
  std::size_t row_bytes = 0;
  for (int row = first.row; row <= last.row; ++row) {
    if (!to_compare[row]) continue;  // no difference: nothing to plan
    plans[row] = plan_row(picture, screen, row, row < last.row ? columns : last.column);
    row_bytes += plans[row].bytes;
  }
  Cell blank_end = last.row == 0 ? Cell{1, 1} : last.column == columns ? Cell{last.row + 1, 1} : Cell{last.row, last.column + 1};
  std::pair<Cell, Cell> left_over;
  if (blank_end.row <= rows) left_over = stale_span(picture, blank_end, rows, to_compare);
  bool erase_end = left_over.first.row != 0 && !short_span(left_over);
  if (left_over.first.row != 0) {
    row_bytes += erase_end ? erase_bytes : static_cast<std::size_t>(left_over.second.column - left_over.first.column + 1);
  }
  if (row_bytes > erase_bytes && erase_bytes + glyph_bytes_from(picture, screen, first, rows) < row_bytes) {
    erase_below_from(picture, screen, out, first, rows, to_compare);
    return;
  }
  for (int row = first.row; row <= last.row; ++row) {
    if (plans[row].erase_column == 0) continue;
    erase_at(picture, screen, out, row, plans[row].erase_column, sequence::erase_right);
  }
  if (erase_end) erase_below_from(picture, screen, out, left_over.first, rows, to_compare);
}

struct Run {
  int row;
  int first;
  int last;
  int source;  // the screen row whose glyphs go there
};

// Whether rewriting the shown glyphs of [first, last] is shorter than a CSI n C across.
bool rewrite_is_shorter(const TerminalPicture& picture, int row, int first, int last) {
  int count = last - first + 1;
  std::size_t move = count == 1 ? 3 : 3 + std::to_string(count).size();
  std::size_t bytes = 0;
  for (int column = first; column <= last; ++column) {
    std::int16_t code = shown(picture, row, column);
    if (code == TerminalPicture::unknown) return false;
    bytes += glyph_bytes(picture, code);
    if (bytes >= move) return false;
  }
  return true;
}

// The runs of rows [first_row, last_row], each row drawn from screen row + `offset`.
std::vector<Run> difference_runs(const TerminalPicture& picture, const Screen& screen, int first_row, int last_row,
                                 const RowMask& to_compare, int offset = 0) {
  std::vector<Run> runs;
  for (int row = first_row; row <= last_row; ++row) {
    if (!to_compare[row]) continue;
    for (int column = 1; column <= columns; ++column) {
      if (shown(picture, row, column) == wanted(screen, row + offset, column)) continue;
      if (!runs.empty() && runs.back().row == row && rewrite_is_shorter(picture, row, runs.back().last + 1, column - 1)) {
        runs.back().last = column;
      } else {
        runs.push_back(Run{row, column, column, row + offset});
      }
    }
  }
  return runs;
}

void draw_run(TerminalPicture& picture, const Screen& screen, std::string& out, const Run& run) {
  move_cursor(picture, out, run.row, run.first);
  for (int column = run.first; column <= run.last; ++column) {
    std::int16_t code = wanted(screen, run.source, column);
    const SentGlyph& glyph = picture.sent(code);
    if (glyph.line_drawing != picture.line_drawing_on) {
      out += glyph.line_drawing ? sequence::line_drawing_set : sequence::ascii_set;
      picture.line_drawing_on = glyph.line_drawing;
    }
    out += glyph.text();
    shown(picture, run.row, column) = code;
  }
  if (run.last == columns) {
    picture.wrap_pending = true;
  } else {
    picture.cursor_column = run.last + 1;
  }
}

void draw_in_order(TerminalPicture& picture, const Screen& screen, std::string& out, const std::vector<Run>& runs) {
  for (const Run& run : runs) draw_run(picture, screen, out, run);
}

// A downward sweep: the nearest run (fewest bytes to reach, ties: the earlier) among those
// at or below the cursor's row; when none is left there, the topmost run.
void draw_nearest_first(TerminalPicture& picture, const Screen& screen, std::string& out, std::vector<Run> runs) {
  while (!runs.empty()) {
    auto nearest = runs.end();
    std::size_t nearest_cost = 0;
    for (auto run = runs.begin(); run != runs.end(); ++run) {
      if (run->row < picture.cursor_row) continue;
      std::size_t cost = cheapest_move(picture, run->row, run->first).size();
      if (nearest == runs.end() || cost < nearest_cost) {
        nearest = run;
        nearest_cost = cost;
      }
      if (nearest_cost == 0) break;
    }
    if (nearest == runs.end()) nearest = runs.begin();
    draw_run(picture, screen, out, *nearest);
    runs.erase(nearest);
  }
}

void draw_runs(TerminalPicture& picture, const Screen& screen, std::string& out, std::vector<Run> runs) {
  if (runs.size() > nearest_first_limit) return draw_in_order(picture, screen, out, runs);
  draw_nearest_first(picture, screen, out, std::move(runs));
}

// Steps 4 and 5: the sweep and screen order, each up to the cursor; the shorter is kept
// (ties: screen order). `spare` holds the sweep's picture meanwhile.
void draw_step(TerminalPicture& picture, TerminalPicture& spare, const Screen& screen, std::string& out, int rows,
               Cell cursor, const RowMask& to_compare) {
  Cell first = first_difference(picture, screen, rows, to_compare);
  std::vector<Run> runs;
  if (first.row != 0) runs = difference_runs(picture, screen, first.row, rows, to_compare);
  bool sweep = runs.size() > 1 && runs.size() <= nearest_first_limit;  // one run: both orders agree
  std::string nearest;
  if (sweep) {
    spare = picture;
    draw_nearest_first(spare, screen, nearest, runs);
    move_cursor(spare, nearest, cursor.row, cursor.column);
  }
  std::string in_order;
  draw_in_order(picture, screen, in_order, runs);
  move_cursor(picture, in_order, cursor.row, cursor.column);
  if (sweep && nearest.size() < in_order.size()) {
    picture = spare;
    out += nearest;
  } else {
    out += in_order;
  }
}

// Line feeds on row 24, inside the scroll region, move rows 1 to 24 up; each new row is
// drawn as it comes in at row 24, so the cursor never travels back up to it.
void scroll_terminal(TerminalPicture& picture, const Screen& screen, std::string& out, int count) {
  int column = picture.cursor_known && !picture.wrap_pending ? picture.cursor_column : 1;
  if (cheapest_move(picture, Screen::scroll_rows, 1).size() < cheapest_move(picture, Screen::scroll_rows, column).size()) {
    column = 1;
  }
  move_cursor(picture, out, Screen::scroll_rows, column);
  auto region_end = picture.cells.begin() + Screen::scroll_rows;
  for (int fed = 1; fed <= count; ++fed) {
    if (picture.wrap_pending) move_cursor(picture, out, Screen::scroll_rows, 1);
    out += '\n';
    std::move(picture.cells.begin() + 1, region_end, picture.cells.begin());
    (region_end - 1)->fill(blank);
    int offset = fed - count;  // row 24 now holds what ends on row 24 + offset
    draw_runs(picture, screen, out, difference_runs(picture, screen, Screen::scroll_rows, Screen::scroll_rows, every_row(), offset));
  }
}

// Every frame leaves the terminal in ASCII, so that nothing sent between frames turns
// into lines.
void leave_line_drawing(TerminalPicture& picture, std::string& out) {
  if (!picture.line_drawing_on) return;
  out += sequence::ascii_set;
  picture.line_drawing_on = false;
}

bool row_blank(const Screen& screen, int row) {
  for (int column = 1; column <= columns; ++column) {
    if (wanted(screen, row, column) != blank) return false;
  }
  return true;
}

// Bytewise: a cell is one byte, and this runs for every row of every frame.
bool same_row(const Screen& a, const Screen& b, int row) {
  static_assert(sizeof(Screen::Cell) == 1 && std::has_unique_object_representations_v<Screen::Cell>);
  return std::memcmp(&a.cell(row, 1), &b.cell(row, 1), columns * sizeof(Screen::Cell)) == 0;
}

}  // namespace

Renderer::Renderer(int terminal_rows, int terminal_columns, std::string program_name, TerminalCharset charset)
    : terminal_rows_(terminal_rows),
      terminal_columns_(terminal_columns),
      program_name_(std::move(program_name)),
      glyphs_(std::make_unique<GlyphTable>(charset)),
      picture_(std::make_unique<TerminalPicture>()),
      spare_(std::make_unique<TerminalPicture>()),
      drawn_(std::make_unique<Screen>()) {
  blank_rows_.fill(true);
  forget(*picture_);
  picture_->glyphs = glyphs_.get();
}

Renderer::Renderer(Renderer&&) noexcept = default;
Renderer& Renderer::operator=(Renderer&&) noexcept = default;
Renderer::~Renderer() = default;

int Renderer::shown_rows(const Screen& screen, int terminal_rows, int terminal_columns) {
  if (terminal_columns < Screen::columns) return 0;
  if (terminal_rows >= Screen::rows) return Screen::rows;
  if (terminal_rows == Screen::scroll_rows && row_blank(screen, Screen::rows)) return Screen::scroll_rows;
  return 0;
}

void Renderer::resize(int terminal_rows, int terminal_columns) {
  terminal_rows_ = terminal_rows;
  terminal_columns_ = terminal_columns;
  invalidate();
}

void Renderer::invalidate() {
  painted_ = false;
  region_set_ = true;  // a frame cut short may have set it
  notice_.clear();
  notice_shown_ = false;
  forget(*picture_);
}

// A terminal whose content is unknown may also be left in the line-drawing set, by a
// frame cut short or by another program. Terminals ignore the region reset on one row,
// so there it does not home the cursor.
std::string Renderer::clear_sequence() const {
  std::string out;
  if (glyphs_->uses_line_drawing()) out += sequence::ascii_set;
  out += sequence::whole_screen_scrolls;
  if (terminal_rows_ < 2) out += absolute_move(1, 1);
  out += sequence::erase_below;
  return out;
}

namespace {

// The words of the notice, wrapped onto the terminal's rows; none when they do not fit.
std::optional<std::vector<std::string>> wrapped(const std::vector<std::string>& words, int columns, int rows) {
  std::vector<std::string> lines;
  for (const std::string& word : words) {
    if (static_cast<int>(word.size()) > columns) return std::nullopt;
    if (!lines.empty() && static_cast<int>(lines.back().size() + 1 + word.size()) <= columns) {
      lines.back() += ' ' + word;
    } else {
      lines.push_back(word);
    }
  }
  if (static_cast<int>(lines.size()) > rows) return std::nullopt;
  return lines;
}

// The notice in full where it fits, wrapped at spaces, else the first shorter form that
// fits whole; nothing at all on a terminal too small even for "80x24".
std::vector<std::string> notice_lines(const std::string& program_name, int rows_needed, int columns, int rows) {
  std::string need = "80 x " + std::to_string(rows_needed);
  std::string have = std::to_string(columns) + " x " + std::to_string(rows);
  std::string short_need = "80x" + std::to_string(rows_needed);
  std::string short_have = std::to_string(columns) + "x" + std::to_string(rows);
  std::vector<std::vector<std::string>> forms{
      {program_name, "needs", need + ";", "this", "terminal", "is", have},
      {program_name, "needs", short_need + ";", "has", short_have},
      {"needs", short_need},
      {short_need},
  };
  for (std::vector<std::string>& words : forms) {
    if (words.front().empty()) words.erase(words.begin());
    if (auto lines = wrapped(words, columns, rows)) return *lines;
  }
  return {};
}

}  // namespace

// Only the notice, on a cleared terminal; the grid waits until the terminal is large enough.
std::string Renderer::notice_frame(const Screen& screen) {
  int rows_needed = row_blank(screen, Screen::rows) ? Screen::scroll_rows : Screen::rows;
  std::vector<std::string> lines = notice_lines(program_name_, rows_needed, terminal_columns_, terminal_rows_);
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\r\n") + line;
  if (notice_shown_ && text == notice_) return {};
  invalidate();
  notice_ = text;
  notice_shown_ = true;
  notice_rows_ = static_cast<int>(lines.size());
  std::string out = clear_sequence();
  region_set_ = false;
  return out + text;
}

std::string Renderer::frame(const Screen& screen) {
  int rows = shown_rows(screen, terminal_rows_, terminal_columns_);
  if (rows == 0) return notice_frame(screen);
  TerminalPicture& picture = *picture_;
  std::string out;
  bool was_painted = painted_;  // then the picture shows drawn_, the last frame's screen
  if (!painted_) {
    out += clear_sequence();
    notice_.clear();
    notice_shown_ = false;
    forget(picture);
    for (int row = 1; row <= rows; ++row) blank_cells(picture, row, 1);
    cursor_home(picture);
    painted_ = true;
    region_set_ = false;
    scrolls_seen_ = screen.scroll_count();
  }
  std::uint64_t scrolls = screen.scroll_count() - scrolls_seen_;
  scrolls_seen_ = screen.scroll_count();
  // After a whole frame the picture shows `drawn_`: only rows that changed since can differ.
  bool picture_is_drawn = was_painted && scrolls == 0;
  RowMask to_compare = every_row();
  for (int row = 1; row <= rows; ++row) {
    bool changed = !picture_is_drawn || !same_row(*drawn_, screen, row);
    to_compare[row] = changed;
    if (changed) blank_rows_[row] = row_blank(screen, row);
  }
  if (scrolls > 0 && scrolls < static_cast<std::uint64_t>(Screen::scroll_rows)) {
    int count = static_cast<int>(scrolls);
    if (differing_glyphs(picture, screen, count) < differing_glyphs(picture, screen, 0)) {
      if (!region_set_ && terminal_rows_ > Screen::scroll_rows) {
        out += sequence::rows_1_to_24_scroll;
        cursor_home(picture);
        region_set_ = true;
      }
      scroll_terminal(picture, screen, out, count);
    }
  }
  erase_step(picture, screen, out, rows, to_compare, blank_rows_);
  draw_step(picture, *spare_, screen, out, rows, Cell{std::min(screen.cursor_row(), rows), screen.cursor_column()},
            to_compare);
  leave_line_drawing(picture, out);
  *drawn_ = screen;
  return out;
}

int Renderer::hand_back_row(const Screen& screen) const {
  int rows = shown_rows(screen, terminal_rows_, terminal_columns_);
  int last_row = rows == 0 ? std::max(notice_rows_, 1) : 0;  // the notice's last row
  for (int row = rows; row >= 1 && last_row == 0; --row) {
    if (!row_blank(screen, row)) last_row = row;
  }
  return last_row < terminal_rows_ ? last_row + 1 : 0;
}

// In this order: the operands of + may be evaluated either way round, and hand_back
// forgets the picture the frame is drawn against.
std::string Renderer::finish(const Screen& screen) {
  std::string out = frame(screen);
  out += hand_back(screen);
  return out;
}

std::string Renderer::hand_back(const Screen& screen) {
  std::string out;
  if (glyphs_->uses_line_drawing()) out += sequence::ascii_set;
  int row = hand_back_row(screen);
  if (region_set_) out += sequence::whole_screen_scrolls;
  if (row != 0) {
    out += absolute_move(row, 1);
  } else {
    out += absolute_move(terminal_rows_, 1) + '\n';
  }
  out += sequence::show_cursor;
  invalidate();
  return out;
}

}  // namespace console
