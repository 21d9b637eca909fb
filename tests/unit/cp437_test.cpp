/*
 * Checks the conversions between code page 437 and Unicode in both directions. All 256 codes go
 * through the UTF-8 table, a separate decoder and back again, which shows that the tables agree
 * with one another. A list of known glyphs then ties them to the real code page, since two swapped
 * entries could still agree.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/render/cp437.hpp"

using console::cp437_to_unicode;
using console::cp437_to_utf8;
using console::utf8_to_cp437;

namespace {

// A small independent decoder, so the table's encoding is checked from outside.
char32_t decode_one(std::string_view bytes) {
  // Plain char may be signed, and bytes from 0x80 up would then compare as negative.
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() == 1 && byte(0) < 0x80) return byte(0);
  if (bytes.size() == 2 && (byte(0) & 0xE0) == 0xC0 && (byte(1) & 0xC0) == 0x80) {
    return ((byte(0) & 0x1Fu) << 6) | (byte(1) & 0x3Fu);
  }
  if (bytes.size() == 3 && (byte(0) & 0xF0) == 0xE0 && (byte(1) & 0xC0) == 0x80 && (byte(2) & 0xC0) == 0x80) {
    // For E2 96 91 this gives 0x2000 | 0x580 | 0x11 = 0x2591.
    return ((byte(0) & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
  }
  // Lies beyond the last Unicode code point, so malformed bytes cannot match a table entry.
  return 0xFFFFFFFF;
}

TEST(Cp437, EveryCodeIsOneWellFormedGlyphThatMapsBack) {
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    std::string_view utf8 = cp437_to_utf8(static_cast<std::uint8_t>(code));
    char32_t cp = decode_one(utf8);
    ASSERT_EQ(cp, cp437_to_unicode(static_cast<std::uint8_t>(code))) << "code " << code;
    EXPECT_GE(cp, 0x20u) << "code " << code << " would reach the terminal as a control byte";
    EXPECT_NE(cp, 0x7Fu);
    if (code == 0) continue;  // drawn as a blank, which belongs to code 32
    // insert reports false for a glyph already seen, and then the way back could return only one
    // of its codes.
    EXPECT_TRUE(seen.insert(cp).second) << "code " << code << " shares its glyph";
    EXPECT_EQ(utf8_to_cp437(cp), code);
  }
  EXPECT_EQ(cp437_to_utf8(0), " ");
}

TEST(Cp437, KnownGlyphs) {
  const std::pair<int, std::string_view> cases[] = {
      {0x01, "\u263A"}, {0x03, "\u2665"}, {0x0A, "\u25D9"}, {0x1B, "\u2190"}, {0x7F, "\u2302"},
      {0x80, "\u00C7"}, {0x87, "\u00E7"}, {0xB0, "\u2591"}, {0xBA, "\u2551"}, {0xBB, "\u2557"},
      {0xBC, "\u255D"}, {0xC4, "\u2500"}, {0xC8, "\u255A"}, {0xC9, "\u2554"}, {0xCD, "\u2550"},
      {0xE1, "\u00DF"}, {0xE6, "\u00B5"}, {0xF0, "\u2261"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"},
      {'A', "A"},       {'~', "~"},
  };
  for (const auto& [code, glyph] : cases) EXPECT_EQ(cp437_to_utf8(static_cast<std::uint8_t>(code)), glyph) << code;
}

TEST(Cp437, TypedCharactersAndCharactersWithoutACode) {
  EXPECT_EQ(utf8_to_cp437(U'\u00E7'), 135);
  EXPECT_EQ(utf8_to_cp437(U'\u2591'), 176);
  EXPECT_EQ(utf8_to_cp437(U' '), 32);
  EXPECT_EQ(utf8_to_cp437(U'a'), 'a');
  // Control characters give -1 although codes such as 0x1B have glyphs: that code belongs to the
  // arrow U+2190, not to Esc.
  for (char32_t none : {U'\0', U'\r', U'\x1b', U'\x7f', U'\u00C3', U'\u20AC', U'\U0001F600'}) {
    EXPECT_EQ(utf8_to_cp437(none), -1) << static_cast<unsigned>(none);
  }
}

}  // namespace
