#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace console {

// The character set a terminal takes. UTF-8 unless the locale names another one:
// the C and POSIX locales, common in a UTF-8 terminal, keep UTF-8.
enum class Charset { utf8, latin1, latin9, ascii };

struct TerminalCharset {
  Charset charset = Charset::utf8;
  bool line_drawing = false;  // the DEC special graphics set, for the frames outside UTF-8
};

// From the name setlocale(LC_CTYPE, "") gave and the codeset the locale names (empty
// when the locale could not be set: then the name's own ".codeset" part counts).
Charset charset_of_locale(std::string_view locale_name, std::string_view codeset);

// Whether a terminal of that TERM switches to the DEC line-drawing set on ESC ( 0.
bool has_line_drawing(std::string_view term);

// How a code page 437 glyph goes to the terminal: its bytes, which are never a C1
// control (0x80 to 0x9F) outside UTF-8, and whether they are letters of the
// line-drawing set, sent between ESC ( 0 and ESC ( B.
struct SentGlyph {
  std::array<char, 3> bytes{};
  std::uint8_t size = 0;
  bool line_drawing = false;
  std::string_view text() const { return {bytes.data(), size}; }
};

class GlyphTable {
 public:
  explicit GlyphTable(TerminalCharset charset = {});
  const SentGlyph& operator[](std::uint8_t code) const { return glyphs_[code]; }
  bool uses_line_drawing() const { return uses_line_drawing_; }

 private:
  std::array<SentGlyph, 256> glyphs_{};
  bool uses_line_drawing_ = false;
};

// The table of a UTF-8 terminal.
const GlyphTable& utf8_glyphs();

}  // namespace console
