#pragma once
#include <cstdint>
#include <string_view>

namespace console {

// The Unicode character each code page 437 code is drawn as. Codes 1 to 31 and 127
// are their glyphs, never control characters; code 0 is drawn as a blank.
char32_t cp437_to_unicode(std::uint8_t code);

// The same glyph as UTF-8, ready to send to a terminal.
std::string_view cp437_to_utf8(std::uint8_t code);

// The code whose glyph is `cp`, or -1 when code page 437 has none.
int utf8_to_cp437(char32_t cp);

}  // namespace console
