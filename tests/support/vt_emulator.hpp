#pragma once
#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A terminal that understands exactly what the renderer may send and records anything
// else, or anything whose effect terminals disagree on, as a fault. It starts full of
// `fill`, standing for whatever the shell left on it.
class VtEmulator {
 public:
  explicit VtEmulator(int rows, char32_t fill = U'X', int columns = 80)
      : rows_(rows), columns_(columns), bottom_(rows), cells_(static_cast<std::size_t>(rows * columns), fill),
        erased_(cells_.size()), written_(cells_.size()) {}

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // From here on a terminal of ISO-8859-1: a byte from 0x80 to 0x9F is a C1 control,
  // which is a fault, and ESC ( 0 switches G0 to DEC line drawing (ESC ( B back).
  void take_latin1() { latin1_ = true; }
  bool line_drawing_on() const { return line_drawing_; }

  void feed(std::string_view bytes) {
    bytes_fed_ += bytes.size();
    for (std::size_t i = 0; i < bytes.size();) i = step(bytes, i);
  }

  // What each glyph, control byte or sequence did, with its length in bytes: for a count
  // of where a frame's bytes go.
  enum class Effect {
    new_glyph,    // a glyph other than a blank, where the cell showed another
    blank,        // a blank over a glyph
    same_glyph,   // a glyph (a blank too) over the same glyph: a cursor move in effect
    move,         // CR, BS, a line feed that does not scroll, CSI A/B/C/D/H
    scroll_feed,  // a line feed on the scroll region's last row
    erase,        // EL, ED
    scroll_setup, // DECSTBM
    charset,      // a switch of G0
    other,
  };
  void listen(std::function<void(Effect, std::size_t)> listener) { listener_ = std::move(listener); }

  char32_t at(int row, int column) const { return cells_[index(row, column)]; }
  // Whether an erase or a glyph hit the cell since the last clear_marks().
  bool erased(int row, int column) const { return erased_[index(row, column)]; }
  bool written(int row, int column) const { return written_[index(row, column)]; }
  void clear_marks() {
    std::fill(erased_.begin(), erased_.end(), false);
    std::fill(written_.begin(), written_.end(), false);
  }
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  bool cursor_visible() const { return cursor_visible_; }
  int scroll_bottom() const { return bottom_; }
  std::size_t bytes_fed() const { return bytes_fed_; }
  const std::vector<std::string>& faults() const { return faults_; }
  // Stands for whatever else wrote to the terminal meanwhile.
  void fill(char32_t cp) { std::fill(cells_.begin(), cells_.end(), cp); }
  // A repaint may reset the attributes once more.
  void allow_new_reset() { resets_ = 0; }

 private:
  std::size_t index(int row, int column) const { return static_cast<std::size_t>((row - 1) * columns_ + column - 1); }
  void fault(const std::string& what) { faults_.push_back(what); }
  void erase(std::size_t k) {
    cells_[k] = U' ';
    erased_[k] = true;
  }

  void tell(Effect effect, std::size_t bytes) {
    if (listener_) listener_(effect, bytes);
  }

  std::size_t step(std::string_view bytes, std::size_t i) {
    unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0x1b) {
      effect_ = Effect::other;
      std::size_t end = std::max(escape(bytes, i + 1), i + 1);
      tell(effect_, end - i);
      return end;
    }
    if (byte < 0x20 || byte == 0x7f) {
      control(byte);
      return i + 1;
    }
    return glyph(bytes, i);
  }

  std::size_t glyph(std::string_view bytes, std::size_t i) {
    unsigned char lead = static_cast<unsigned char>(bytes[i]);
    if (latin1_) {
      if (lead >= 0x80 && lead <= 0x9F) {
        fault("C1 control " + std::to_string(lead));
      } else {
        print(line_drawing_ ? dec_graphic(lead) : lead, 1);
      }
      return i + 1;
    }
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > bytes.size()) {
      fault("broken UTF-8");
      tell(Effect::other, 1);
      return i + 1;
    }
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    print(cp, length);
    return i + length;
  }

  void print(char32_t cp, std::size_t length) {
    if (wrap_pending_) {
      fault("glyph relies on autowrap");
      wrap_pending_ = false;
      column_ = 1;
      line_feed();
    }
    char32_t& cell = cells_[index(row_, column_)];
    tell(cell == cp ? Effect::same_glyph : cp == U' ' ? Effect::blank : Effect::new_glyph, length);
    cell = cp;
    written_[index(row_, column_)] = true;
    if (column_ == columns_) {
      wrap_pending_ = true;
    } else {
      ++column_;
    }
  }

  void control(unsigned char byte) {
    if (byte == '\r') {
      column_ = 1;
      wrap_pending_ = false;
      tell(Effect::move, 1);
      return;
    }
    if (wrap_pending_) fault("control byte after column 80");
    if (byte == '\n') {
      tell(line_feed() ? Effect::scroll_feed : Effect::move, 1);
    } else if (byte == '\b') {
      column_ = std::max(1, column_ - 1);
      tell(Effect::move, 1);
    } else {
      fault("raw control byte " + std::to_string(byte));
      tell(Effect::other, 1);
    }
  }

  // Whether it scrolled.
  bool line_feed() {
    if (row_ == bottom_) {
      scroll_up();
      return true;
    }
    if (row_ < rows_) ++row_;
    return false;
  }

  void scroll_up() {
    for (int row = top_; row < bottom_; ++row) {
      for (int column = 1; column <= columns_; ++column) cells_[index(row, column)] = cells_[index(row + 1, column)];
    }
    for (int column = 1; column <= columns_; ++column) cells_[index(bottom_, column)] = U' ';
  }

  // The glyphs the DEC special graphics set puts at 0x60 to 0x7E that frames use.
  static char32_t dec_graphic(unsigned char byte) {
    constexpr std::u32string_view set = U"\u25C6\u2592\u2409\u240C\u240D\u240A\u00B0\u00B1\u2424\u240B\u2518\u2510"
                                        U"\u250C\u2514\u253C\u23BA\u23BB\u2500\u23BC\u23BD\u251C\u2524\u2534\u252C"
                                        U"\u2502\u2264\u2265\u03C0\u2260\u00A3\u00B7";
    return byte >= 0x60 && byte <= 0x7E ? set[byte - 0x60] : byte;
  }

  std::size_t escape(std::string_view bytes, std::size_t i) {
    // ASCII again is harmless anywhere (the crash reset sends it on every terminal); the
    // line-drawing set only outside UTF-8.
    if (i + 1 < bytes.size() && bytes[i] == '(' && (bytes[i + 1] == 'B' || (latin1_ && bytes[i + 1] == '0'))) {
      line_drawing_ = bytes[i + 1] == '0';
      effect_ = Effect::charset;
      return i + 2;
    }
    // DECSC and DECRC, which only the crash reset sends: as in xterm, the character set
    // is saved and restored with the cursor.
    if (i < bytes.size() && bytes[i] == '7') {
      saved_ = Saved{row_, column_, line_drawing_};
      return i + 1;
    }
    if (i < bytes.size() && bytes[i] == '8') {
      row_ = saved_.row;
      column_ = saved_.column;
      line_drawing_ = saved_.line_drawing;
      wrap_pending_ = false;
      return i + 1;
    }
    if (i >= bytes.size() || bytes[i] != '[') {
      fault("escape other than CSI");
      return i;
    }
    ++i;
    bool private_mode = i < bytes.size() && bytes[i] == '?';
    if (private_mode) ++i;
    std::vector<int> params{0};
    std::vector<bool> given{false};
    while (i < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[i])) || bytes[i] == ';')) {
      if (bytes[i] == ';') {
        params.push_back(0);
        given.push_back(false);
      } else {
        params.back() = params.back() * 10 + (bytes[i] - '0');
        given.back() = true;
      }
      ++i;
    }
    if (i >= bytes.size()) {
      fault("cut CSI");
      return i;
    }
    auto param = [&](std::size_t k, int fallback) { return k < params.size() && given[k] ? params[k] : fallback; };
    csi(bytes[i], private_mode, param, params.size());
    return i + 1;
  }

  template <typename Param>
  void csi(char final, bool private_mode, Param param, std::size_t count) {
    if (private_mode) {
      if (final == 'h' && param(0, 0) == 25 && count == 1) {
        cursor_visible_ = true;
      } else {
        fault(std::string("private CSI ") + final);
      }
      return;
    }
    bool relative = final == 'A' || final == 'B' || final == 'C' || final == 'D' || final == 'K' || final == 'J';
    if (relative && wrap_pending_) fault(std::string("CSI ") + final + " after column 80");
    int n = std::max(1, param(0, 1));
    effect_ = final == 'K' || final == 'J' ? Effect::erase
              : final == 'r'               ? Effect::scroll_setup
              : final == 'm'               ? Effect::other
                                           : Effect::move;
    switch (final) {
      case 'A':
        row_ = std::max(row_ >= top_ ? top_ : 1, row_ - n);
        break;
      case 'B':
        row_ = std::min(row_ > bottom_ ? rows_ : bottom_, row_ + n);
        break;
      case 'C':
        column_ = std::min(columns_, column_ + n);
        break;
      case 'D':
        column_ = std::max(1, column_ - n);
        break;
      case 'H':
        row_ = std::clamp(param(0, 1), 1, rows_);
        column_ = std::clamp(param(1, 1), 1, columns_);
        break;
      case 'K':
        if (param(0, 0) != 0) fault("EL other than to the end");
        for (int column = column_; column <= columns_; ++column) erase(index(row_, column));
        break;
      case 'J':
        if (param(0, 0) != 0) fault("ED other than below: clears the whole terminal");
        for (std::size_t k = index(row_, column_); k < cells_.size(); ++k) erase(k);
        break;
      case 'r':
        // Terminals ignore a region of fewer than 2 rows, the reset on a 1-row terminal too.
        if (param(0, 1) >= std::min(param(1, rows_), rows_)) break;
        top_ = param(0, 1);
        bottom_ = param(1, rows_);
        row_ = 1;
        column_ = 1;
        break;
      case 'm':
        if (param(0, 0) != 0 || count != 1) fault("colour or attribute sequence");
        ++resets_;
        if (resets_ > 1) fault("more than one attribute reset");
        break;
      default:
        fault(std::string("CSI ") + final);
        effect_ = Effect::other;
    }
    wrap_pending_ = false;
  }

 private:
  int rows_;
  int columns_;
  int top_ = 1;
  int bottom_;
  int row_ = 1;
  int column_ = 1;
  bool wrap_pending_ = false;
  bool cursor_visible_ = false;
  bool latin1_ = false;
  bool line_drawing_ = false;
  struct Saved {
    int row = 1;
    int column = 1;
    bool line_drawing = false;
  } saved_;
  int resets_ = 0;
  std::size_t bytes_fed_ = 0;
  std::vector<char32_t> cells_;
  std::vector<bool> erased_;
  std::vector<bool> written_;
  std::vector<std::string> faults_;
  std::function<void(Effect, std::size_t)> listener_;
  Effect effect_ = Effect::other;  // the effect of the escape sequence being read
};
