#include "console/render/cursor_moves.hpp"

#include <optional>


namespace console {
namespace {

std::string csi(int count, char final) {
  std::string sequence = "\x1b[";
  if (count != 1) sequence += std::to_string(count);
  return sequence + final;
}

const std::string& shorter(const std::string& a, const std::string& b) { return b.size() < a.size() ? b : a; }

// Keeps the column. Down to row 25 is impossible from inside the scroll region:
// CSI B stops at row 24 and LF there scrolls.
std::optional<std::string> vertical_move(int from, int to) {
  if (to == from) return std::string();
  if (to < from) return csi(from - to, 'A');
  if (to > Screen::scroll_rows) return std::nullopt;
  return shorter(std::string(static_cast<std::size_t>(to - from), '\n'), csi(to - from, 'B'));
}

// The glyphs the terminal already shows in [from, to) of a row, when that is shorter
// than `limit` bytes and none is unknown.
// Each glyph must come out the same in the set in force: the line-drawing set holds
// 0x5F to 0x7E only.
bool same_in_set(const SentGlyph& glyph, bool line_drawing_on) {
  auto byte = static_cast<unsigned char>(glyph.bytes[0]);
  return glyph.line_drawing ? line_drawing_on : !line_drawing_on || byte < 0x5F || byte >= 0x80;
}

std::optional<std::string> rewrite(const TerminalPicture& picture, const TerminalPicture::Row& row, int from, int to,
                                   std::size_t limit) {
  if (static_cast<std::size_t>(to - from) >= limit) return std::nullopt;
  std::string glyphs;
  for (int column = from; column < to; ++column) {
    std::int16_t code = row[column - 1];
    if (code == TerminalPicture::unknown) return std::nullopt;
    const SentGlyph& glyph = picture.sent(code);
    if (!same_in_set(glyph, picture.line_drawing_on)) return std::nullopt;
    glyphs += glyph.text();
    if (glyphs.size() >= limit) return std::nullopt;
  }
  return glyphs;
}

std::string horizontal_move(const TerminalPicture& picture, const TerminalPicture::Row& row, int from, int to) {
  if (to == from) return {};
  if (to < from) return shorter(std::string(static_cast<std::size_t>(from - to), '\b'), csi(from - to, 'D'));
  std::string relative = csi(to - from, 'C');
  std::optional<std::string> glyphs = rewrite(picture, row, from, to, relative.size());
  return glyphs ? *glyphs : relative;
}

}  // namespace

std::string absolute_move(int row, int column) {
  std::string sequence = "\x1b[";
  if (row != 1 || column != 1) sequence += std::to_string(row);
  if (column != 1) sequence += ';' + std::to_string(column);
  return sequence + 'H';
}

std::string cheapest_move(const TerminalPicture& picture, int row, int column) {
  if (picture.cursor_known && !picture.wrap_pending && picture.cursor_row == row && picture.cursor_column == column) {
    return {};
  }
  std::string best = absolute_move(row, column);
  if (!picture.cursor_known) return best;
  std::optional<std::string> vertical = vertical_move(picture.cursor_row, row);
  if (!vertical) return best;
  const TerminalPicture::Row& cells = picture.cells[row - 1];
  if (!picture.wrap_pending) best = shorter(best, *vertical + horizontal_move(picture, cells, picture.cursor_column, column));
  return shorter(best, '\r' + *vertical + horizontal_move(picture, cells, 1, column));
}

void move_cursor(TerminalPicture& picture, std::string& out, int row, int column) {
  out += cheapest_move(picture, row, column);
  picture.cursor_row = row;
  picture.cursor_column = column;
  picture.cursor_known = true;
  picture.wrap_pending = false;
}

}  // namespace console
