/*
 * Checks how a terminal's character set is chosen from the locale and how the 256 codes of code
 * page 437 are then sent. charset_of_locale and has_line_drawing are tested alone. GlyphTable is
 * built from a charset and a line-drawing flag, swept over every code for general rules, then
 * compared with known glyphs. The UTF-8 table is checked against cp437_to_utf8.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/render/cp437.hpp"
#include "console/render/terminal_charset.hpp"

using console::Charset;
using console::GlyphTable;
using console::TerminalCharset;

namespace {

TEST(TerminalCharset, TheLocaleNamesTheCharsetButCAndPosixKeepUtf8) {
  struct Case {
    const char* name;
    const char* codeset;
    Charset charset;
  };
  // The codeset ANSI_X3.4-1968 gives UTF-8 under the names C and POSIX but ASCII under en_US, so
  // both arguments matter. KOI8-R, a codeset that is neither UTF-8 nor one of the Latin sets,
  // falls back to ASCII.
  const Case cases[] = {
      {"C", "ANSI_X3.4-1968", Charset::utf8},  // LANG=C in a UTF-8 terminal, the common case
      {"POSIX", "ANSI_X3.4-1968", Charset::utf8},
      {"", "", Charset::utf8},
      {"C.UTF-8", "UTF-8", Charset::utf8},
      {"pt_BR.UTF-8", "UTF-8", Charset::utf8},
      {"en_US.utf8", "utf8", Charset::utf8},
      {"pt_BR.ISO-8859-1", "ISO-8859-1", Charset::latin1},
      {"pt_BR", "ISO-8859-1", Charset::latin1},  // the codeset, not the name, counts
      {"de_DE@euro", "ISO-8859-15", Charset::latin9},
      {"ru_RU.KOI8-R", "KOI8-R", Charset::ascii},
      {"en_US", "ANSI_X3.4-1968", Charset::ascii},
      // A locale that could not be set: its name's codeset, or UTF-8 when it names none.
      {"pt_BR.iso88591", "", Charset::latin1},
      {"fr_FR.ISO-8859-15@euro", "", Charset::latin9},
      {"pt_BR", "", Charset::utf8},
  };
  for (const Case& c : cases) EXPECT_EQ(console::charset_of_locale(c.name, c.codeset), c.charset) << c.name << " " << c.codeset;
}

TEST(TerminalCharset, LineDrawingByTerm) {
  for (const char* term : {"xterm", "xterm-256color", "rxvt-unicode", "screen", "tmux-256color", "linux", "vt100", "vt220",
                           "st-256color", "putty"}) {
    EXPECT_TRUE(console::has_line_drawing(term)) << term;
  }
  for (const char* term : {"", "dumb", "ansi", "pcansi-m", "cons25", "sun", "vt52"}) {
    EXPECT_FALSE(console::has_line_drawing(term)) << term;
  }
}

// Outside UTF-8 each glyph is one byte that takes one cell, and never a control:
// no C0 byte, DEL, or C1 byte, which a Latin-1 terminal would obey.
TEST(TerminalCharset, OutsideUtf8EveryGlyphIsOnePrintableByte) {
  for (Charset charset : {Charset::latin1, Charset::latin9, Charset::ascii}) {
    for (bool line_drawing : {false, true}) {
      GlyphTable table(TerminalCharset{charset, line_drawing});
      for (int code = 0; code < 256; ++code) {
        const console::SentGlyph& glyph = table[static_cast<std::uint8_t>(code)];
        // Fatal, unlike the checks below, because bytes[0] is read next and is the whole glyph
        // only if the size is 1.
        ASSERT_EQ(glyph.size, 1) << code;
        auto byte = static_cast<unsigned char>(glyph.bytes[0]);
        EXPECT_TRUE((byte >= 0x20 && byte < 0x7F) || byte >= 0xA0) << "code " << code << " sends " << int(byte);
        if (charset == Charset::ascii) {
          EXPECT_LT(byte, 0x80) << code;
        }
        // A byte marked for line drawing must lie in 0x60 to 0x7E, where the DEC special graphics
        // set has its symbols, and may occur only if the table was built with the flag.
        if (glyph.line_drawing) {
          EXPECT_TRUE(line_drawing && byte >= 0x60 && byte <= 0x7E) << code;
        }
        // Printable ASCII keeps its own byte in all six tables.
        if (code >= 0x20 && code < 0x7F) {
          EXPECT_EQ(byte, code);
        }
      }
    }
  }
}

// Puts dec: before a byte meant for the line-drawing set, so that a corner sent as l cannot be
// mistaken for the letter l.
std::string sent(const GlyphTable& table, std::uint8_t code) {
  const console::SentGlyph& glyph = table[code];
  return (glyph.line_drawing ? "dec:" : "") + std::string(glyph.text());
}

TEST(TerminalCharset, KnownGlyphs) {
  // The four tables match the four string columns of Case in order; plain is Latin-1 without line
  // drawing, so its frames fall back to ASCII characters.
  GlyphTable latin1({Charset::latin1, true});
  GlyphTable latin9({Charset::latin9, true});
  GlyphTable plain({Charset::latin1, false});
  GlyphTable ascii({Charset::ascii, false});
  struct Case {
    std::uint8_t code;
    std::string latin1, latin9, latin1_without_lines, ascii;
  };
  // The double rule 0xCD and the single rule 0xC4 share q in the line-drawing set and differ only
  // in the fallbacks, = and -. Code 0x00 must become a space, as NUL is a control.
  const Case cases[] = {
      {0xC9, "dec:l", "dec:l", "+", "+"},  // the frame's corners, rules and sides
      {0xBB, "dec:k", "dec:k", "+", "+"},
      {0xC8, "dec:m", "dec:m", "+", "+"},
      {0xBC, "dec:j", "dec:j", "+", "+"},
      {0xCD, "dec:q", "dec:q", "=", "="},
      {0xC4, "dec:q", "dec:q", "-", "-"},
      {0xBA, "dec:x", "dec:x", "|", "|"},
      {0xCE, "dec:n", "dec:n", "+", "+"},
      {0xB1, "dec:a", "dec:a", "#", "#"},
      {0xF0, "=", "=", "=", "="},  // congruence
      {0xF3, "dec:y", "dec:y", "<", "<"},
      {0xE3, "dec:{", "dec:{", "p", "p"},
      {0xE6, "\xB5", "\xB5", "\xB5", "u"},  // micro
      {0xF1, "\xB1", "\xB1", "\xB1", "+"},
      {0xF8, "\xB0", "\xB0", "\xB0", "o"},
      {0xFD, "\xB2", "\xB2", "\xB2", "2"},
      {0xFA, "\xB7", "\xB7", "\xB7", "."},
      {0xAB, "\xBD", "/", "\xBD", "/"},  // one half: Latin-9 has the euro there
      {0xAC, "\xBC", "/", "\xBC", "/"},
      {0xAA, "\xAC", "\xAC", "\xAC", "-"},
      {0xA6, "\xAA", "\xAA", "\xAA", "a"},
      {0xA7, "\xBA", "\xBA", "\xBA", "o"},
      {0xAE, "\xAB", "\xAB", "\xAB", "<"},
      {0xAF, "\xBB", "\xBB", "\xBB", ">"},
      {0xAD, "\xA1", "\xA1", "\xA1", "!"},
      {0xA8, "\xBF", "\xBF", "\xBF", "?"},
      {0x87, "\xE7", "\xE7", "\xE7", "c"},  // accented letters
      {0x82, "\xE9", "\xE9", "\xE9", "e"},
      {0x90, "\xC9", "\xC9", "\xC9", "E"},
      {0xA4, "\xF1", "\xF1", "\xF1", "n"},
      {0x9E, "P", "P", "P", "P"},  // peseta: in neither set
      {0x15, "\xA7", "\xA7", "\xA7", "S"},
      {0x00, " ", " ", " ", " "},
      {0xFF, "\xA0", "\xA0", "\xA0", " "},
  };
  for (const Case& c : cases) {
    // int() makes the code print as a number; a uint8_t would print as a character.
    EXPECT_EQ(sent(latin1, c.code), c.latin1) << int(c.code);
    EXPECT_EQ(sent(latin9, c.code), c.latin9) << int(c.code);
    EXPECT_EQ(sent(plain, c.code), c.latin1_without_lines) << int(c.code);
    EXPECT_EQ(sent(ascii, c.code), c.ascii) << int(c.code);
  }
}

TEST(TerminalCharset, Utf8TableIsTheCodePage) {
  const GlyphTable& utf8 = console::utf8_glyphs();
  // UTF-8 has box characters of its own, so no glyph here needs the switch to line drawing. The
  // whole text is compared below, as a glyph may take several bytes.
  EXPECT_FALSE(utf8.uses_line_drawing());
  for (int code = 0; code < 256; ++code) {
    auto cp437 = static_cast<std::uint8_t>(code);
    EXPECT_EQ(utf8[cp437].text(), console::cp437_to_utf8(cp437)) << code;
    EXPECT_FALSE(utf8[cp437].line_drawing);
  }
}

}  // namespace
