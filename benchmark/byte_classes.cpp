#include "benchmark/byte_classes.hpp"

#include <algorithm>

#include "console/render/renderer.hpp"

namespace bench {
namespace {

constexpr int columns = console::Screen::columns;

// Just enough of a terminal to tell what each byte did: the cells (a glyph's bytes, with
// the set it was sent in), the cursor and the scroll region.
class Replay {
 public:
  explicit Replay(int rows)
      : rows_(rows), bottom_(rows), cells_(static_cast<std::size_t>(rows * columns), std::string(1, unknown)) {}

  void feed(std::string_view bytes, ByteClasses& out) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      unsigned char byte = static_cast<unsigned char>(bytes[i]);
      if (byte == 0x1b) {
        i = escape(bytes, i, out);
      } else if (byte < 0x20) {
        control(byte, out);
        ++i;
      } else {
        i = glyph(bytes, i, out);
      }
    }
  }

 private:
  static constexpr char unknown = '\x01';

  std::string& cell(int row, int column) { return cells_[static_cast<std::size_t>((row - 1) * columns + column - 1)]; }
  void home() { move_to(top_, 1); }
  void move_to(int row, int column) {
    row_ = std::clamp(row, 1, rows_);
    column_ = std::clamp(column, 1, columns);
    wrap_pending_ = false;
  }
  void blank(int row, int from) {
    for (int column = from; column <= columns; ++column) cell(row, column) = " ";
  }
  void scroll_up() {
    for (int row = top_; row < bottom_; ++row) {
      for (int column = 1; column <= columns; ++column) cell(row, column) = cell(row + 1, column);
    }
    blank(bottom_, 1);
  }
  void line_feed(ByteClasses& out) {
    if (row_ == bottom_) {
      scroll_up();
      ++out.scroll_feeds;
    } else {
      row_ = std::min(row_ + 1, rows_);
      ++out.moves;
    }
    wrap_pending_ = false;
  }

  void control(unsigned char byte, ByteClasses& out) {
    if (byte == '\r') {
      move_to(row_, 1);
      ++out.moves;
    } else if (byte == '\n') {
      line_feed(out);
    } else if (byte == '\b') {
      move_to(row_, column_ - 1);
      ++out.moves;
    } else {
      ++out.other;
    }
  }

  std::size_t escape(std::string_view bytes, std::size_t at, ByteClasses& out) {
    if (at + 1 >= bytes.size()) {
      ++out.other;
      return at + 1;
    }
    char kind = bytes[at + 1];
    if (kind == '(' && at + 2 < bytes.size()) {
      line_drawing_ = bytes[at + 2] == '0';
      out.charset += 3;
      return at + 3;
    }
    if (kind != '[') {
      out.other += 2;
      return at + 2;
    }
    std::size_t end = at + 2;
    while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7e)) ++end;
    if (end >= bytes.size()) {
      out.other += bytes.size() - at;
      return bytes.size();
    }
    std::string_view params = bytes.substr(at + 2, end - at - 2);
    std::size_t length = end - at + 1;
    csi(params, bytes[end], length, out);
    return end + 1;
  }

  static std::vector<int> numbers(std::string_view params) {
    std::vector<int> values{0};
    for (char c : params) {
      if (c == ';') {
        values.push_back(0);
      } else if (c >= '0' && c <= '9') {
        values.back() = values.back() * 10 + (c - '0');
      }
    }
    return values;
  }

  void csi(std::string_view params, char final, std::size_t length, ByteClasses& out) {
    if (!params.empty() && params.front() == '?') {
      out.other += length;
      return;
    }
    std::vector<int> n = numbers(params);
    int count = std::max(n[0], 1);
    switch (final) {
      case 'H':
        move_to(std::max(n[0], 1), n.size() > 1 ? std::max(n[1], 1) : 1);
        out.moves += length;
        return;
      case 'A':
        move_to(row_ - count, column_);
        out.moves += length;
        return;
      case 'B':
        move_to(row_ <= bottom_ ? std::min(row_ + count, bottom_) : row_ + count, column_);
        out.moves += length;
        return;
      case 'C':
        move_to(row_, column_ + count);
        out.moves += length;
        return;
      case 'D':
        move_to(row_, column_ - count);
        out.moves += length;
        return;
      case 'K':
        blank(row_, column_);
        out.erases += length;
        return;
      case 'J':
        blank(row_, column_);
        for (int row = row_ + 1; row <= rows_; ++row) blank(row, 1);
        out.erases += length;
        return;
      case 'r':
        top_ = std::max(n[0], 1);
        bottom_ = n.size() > 1 && n[1] > 0 ? std::min(n[1], rows_) : rows_;
        home();
        out.scroll_setup += length;
        return;
      default:
        out.other += length;
    }
  }

  std::size_t glyph(std::string_view bytes, std::size_t at, ByteClasses& out) {
    unsigned char lead = static_cast<unsigned char>(bytes[at]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    length = std::min(length, bytes.size() - at);
    std::string sent(bytes.substr(at, length));
    if (line_drawing_) sent.insert(sent.begin(), '\x02');
    if (wrap_pending_) {
      move_to(row_, 1);
      line_feed(out);
    }
    std::string& shown = cell(row_, column_);
    if (shown == sent) {
      out.rewritten += length;
    } else if (sent == " ") {
      out.blanks += length;
    } else {
      out.new_glyphs += length;
    }
    shown = sent;
    if (column_ == columns) {
      wrap_pending_ = true;
    } else {
      ++column_;
    }
    return at + length;
  }

  int rows_;
  int top_ = 1;
  int bottom_;
  int row_ = 1;
  int column_ = 1;
  bool wrap_pending_ = false;
  bool line_drawing_ = false;
  std::vector<std::string> cells_;
};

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
  Replay terminal(rows);
  ByteClasses all;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    ByteClasses frame;
    terminal.feed(frames[i], frame);
    std::size_t bound = i < lower_bounds.size() ? lower_bounds[i] : 0;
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
