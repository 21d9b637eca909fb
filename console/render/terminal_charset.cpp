#include "console/render/terminal_charset.hpp"

#include <algorithm>
#include <string>

#include "console/render/cp437.hpp"

namespace console {
namespace {

// The codeset's letters and digits in upper case: "ISO-8859-1", "iso88591" and
// "ISO_8859-1" are one name.
std::string plain_name(std::string_view codeset) {
  std::string plain;
  for (char c : codeset) {
    if (c >= 'a' && c <= 'z') plain += static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) plain += c;
  }
  return plain;
}

// "pt_BR.ISO-8859-1@euro" names ISO-8859-1.
std::string_view codeset_in_name(std::string_view name) {
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {};
  std::string_view rest = name.substr(dot + 1);
  return rest.substr(0, rest.find('@'));
}

// The DEC special graphics letter for the box-drawing codes 0xB3 to 0xDA: the set has
// single lines only, so a double or mixed line takes the single one of its shape.
constexpr std::string_view box_letters = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
static_assert(box_letters.size() == 0xDA - 0xB3 + 1);

// The other glyphs the line-drawing set has and Latin-1 lacks.
char line_drawing_letter(std::uint8_t code) {
  if (code >= 0xB3 && code <= 0xDA) return box_letters[code - 0xB3];
  switch (code) {
    case 0xB0:
    case 0xB1:
    case 0xB2: return 'a';  // the shades: the set's one checkerboard
    case 0x04: return '`';  // diamond
    case 0xE3: return '{';  // pi
    case 0xF2: return 'z';  // greater or equal
    case 0xF3: return 'y';  // less or equal
    default: return 0;
  }
}

// A close ASCII form of each glyph above 0x7F and of the glyphs of codes 1 to 31 and 127.
constexpr std::string_view low_ascii = " oo*****#o#*****><|!PS-|^v><+-^v";
static_assert(low_ascii.size() == 32);
constexpr std::string_view high_ascii =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"   // 0x80: accented letters and currencies
    "aiounNao?--//!<>###|++++++|+++++"   // 0xA0: accents, fractions, shades, box drawing
    "++++-++++++++=+++++++++++++#####"   // 0xC0: box drawing, blocks
    "aBGpEoutOOOd8oen=+><||/~o..vn2# ";  // 0xE0: Greek, mathematics, the no-break space
static_assert(high_ascii.size() == 128);

char ascii_form(std::uint8_t code) {
  if (code == 0x7F) return '^';
  if (code < 0x20) return low_ascii[code];
  if (code < 0x7F) return static_cast<char>(code);
  return high_ascii[code - 0x80];
}

// The byte of the glyph in the 8-bit set, or 0 when the set has none.
std::uint8_t eight_bit_byte(Charset charset, char32_t glyph) {
  if (glyph < 0xA0 || glyph > 0xFF) return 0;
  if (charset == Charset::latin1) return static_cast<std::uint8_t>(glyph);
  // Latin-9 took these eight places for other letters and the euro.
  constexpr std::u32string_view replaced = U"\u00A4\u00A6\u00A8\u00B4\u00B8\u00BC\u00BD\u00BE";
  if (charset == Charset::latin9 && replaced.find(glyph) == std::u32string_view::npos) return static_cast<std::uint8_t>(glyph);
  return 0;
}

SentGlyph one_byte(char byte, bool line_drawing = false) {
  SentGlyph glyph;
  glyph.bytes[0] = byte;
  glyph.size = 1;
  glyph.line_drawing = line_drawing;
  return glyph;
}

}  // namespace

Charset charset_of_locale(std::string_view locale_name, std::string_view codeset) {
  if (locale_name.empty() || locale_name == "C" || locale_name == "POSIX") return Charset::utf8;
  std::string plain = plain_name(codeset.empty() ? codeset_in_name(locale_name) : codeset);
  if (plain.empty() || plain == "UTF8") return Charset::utf8;  // no codeset named: the common case
  if (plain == "ISO88591" || plain == "LATIN1" || plain == "ISO885911987") return Charset::latin1;
  if (plain == "ISO885915" || plain == "LATIN9") return Charset::latin9;
  return Charset::ascii;
}

bool has_line_drawing(std::string_view term) {
  // Terminals that draw lines from their own 8-bit codes instead, or none at all.
  constexpr std::string_view without[] = {"dumb", "ansi", "pcansi", "cons", "sun", "vt52"};
  if (term.empty()) return false;
  return std::none_of(std::begin(without), std::end(without),
                      [term](std::string_view family) { return term.substr(0, family.size()) == family; });
}

GlyphTable::GlyphTable(TerminalCharset charset) {
  for (int code = 0; code < 256; ++code) {
    auto cp437 = static_cast<std::uint8_t>(code);
    SentGlyph& glyph = glyphs_[cp437];
    if (charset.charset == Charset::utf8) {
      std::string_view utf8 = cp437_to_utf8(cp437);
      std::copy(utf8.begin(), utf8.end(), glyph.bytes.begin());
      glyph.size = static_cast<std::uint8_t>(utf8.size());
    } else if (code >= 0x20 && code < 0x7F) {
      glyph = one_byte(static_cast<char>(code));
    } else if (std::uint8_t byte = eight_bit_byte(charset.charset, cp437_to_unicode(cp437)); byte != 0) {
      glyph = one_byte(static_cast<char>(byte));
    } else if (char letter = line_drawing_letter(cp437); letter != 0 && charset.line_drawing) {
      glyph = one_byte(letter, true);
      uses_line_drawing_ = true;
    } else {
      glyph = one_byte(ascii_form(cp437));
    }
  }
}

const GlyphTable& utf8_glyphs() {
  static const GlyphTable table;
  return table;
}

}  // namespace console
