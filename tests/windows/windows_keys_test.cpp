/*
 * Checks how one console key event becomes a Key, by a table of presses and one release. Each row
 * gives the virtual key, character and modifier state; press() builds the event record from them,
 * and key_from_event's result is compared with the row's expected value. The release test takes a
 * record from the same helper and turns it into a key going up. No console is needed and no state
 * is shared, so the rows can run in any order.
 */
#include "console/hosts/windows/windows_keys.hpp"

#include <gtest/gtest.h>

namespace {

using console::Key;
namespace scan = console::scan;

// One press and the result wanted for it. The first three event fields are set apart because the
// result can hang on each: VK_TAB gives Key{9, 0} with the character tab, but the shift_tab scan
// code with character 0 and SHIFT_PRESSED.
struct KeyCase {
  const char* name;
  WORD virtual_key;
  WCHAR character;
  DWORD state;
  // Key{0, 0} and nullopt differ: the first is a key that arrives without a character or scan
  // code, the second means that the event gives no key at all.
  std::optional<Key> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in KeyCase's namespace; a
// failing row is then shown by its name.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

// The braces zero the record, so the virtual scan code stays 0 and a row can rest only on the
// fields set here.
KEY_EVENT_RECORD press(const KeyCase& c) {
  KEY_EVENT_RECORD event{};
  event.bKeyDown = TRUE;
  event.wRepeatCount = 1;
  event.wVirtualKeyCode = c.virtual_key;
  event.uChar.UnicodeChar = c.character;
  event.dwControlKeyState = c.state;
  return event;
}

class KeyFromEvent : public testing::TestWithParam<KeyCase> {};

// The same Key values the terminal's key decoder gives for these keys.
TEST_P(KeyFromEvent, GivesTheTerminalsKey) { EXPECT_EQ(console::key_from_event(press(GetParam())), GetParam().expected); }

// Rows to compare: AltGr comes as Ctrl with Alt, so 'Q' with L'@' must type '@', while Backspace
// with the same modifiers gives Key{0, 0}. Characters come out as code page 437 bytes: 0x00E7
// becomes 135. A surrogate pair is two events but one key, so its first half gives Key{0, 0} and
// its second nullopt. The test names carry the row's index, so a row put in the middle renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyFromEvent,
    testing::Values(KeyCase{"digit", '7', L'7', 0, Key{'7', 0}},
                    KeyCase{"shifted letter", 'E', L'E', SHIFT_PRESSED, Key{'E', 0}},
                    KeyCase{"enter", VK_RETURN, L'\r', 0, Key{13, 0}},
                    KeyCase{"ctrl enter gives a line feed", VK_RETURN, L'\n', LEFT_CTRL_PRESSED, Key{13, 0}},
                    KeyCase{"esc without a character, as wine gives it", VK_ESCAPE, 0, 0, Key{27, 0}},
                    KeyCase{"backspace", VK_BACK, 8, 0, Key{8, 0}},
                    KeyCase{"ctrl backspace gives DEL", VK_BACK, 0x7F, LEFT_CTRL_PRESSED, Key{8, 0}},
                    KeyCase{"tab", VK_TAB, L'\t', 0, Key{9, 0}},
                    KeyCase{"shift tab", VK_TAB, 0, SHIFT_PRESSED, Key{0, scan::shift_tab}},
                    KeyCase{"left arrow", VK_LEFT, 0, ENHANCED_KEY, Key{0, scan::left}},
                    KeyCase{"keypad 5 without num lock", VK_CLEAR, 0, 0, Key{0, scan::centre}},
                    KeyCase{"delete", VK_DELETE, 0, ENHANCED_KEY, Key{0, scan::del}},
                    KeyCase{"F10", VK_F10, 0, 0, Key{0, scan::function_key(10)}},
                    KeyCase{"F12", VK_F12, 0, 0, Key{0, scan::f12}},
                    KeyCase{"a key the console cannot name", 0, 0, 0, Key{0, 0}},
                    KeyCase{"alt with a letter", 'X', L'x', LEFT_ALT_PRESSED, Key{0, 0}},
                    KeyCase{"alt enter", VK_RETURN, L'\r', LEFT_ALT_PRESSED, Key{0, 0}},
                    KeyCase{"alt backspace", VK_BACK, 8, RIGHT_ALT_PRESSED, Key{0, 0}},
                    KeyCase{"alt escape", VK_ESCAPE, 27, LEFT_ALT_PRESSED, Key{0, 0}},
                    KeyCase{"alt tab", VK_TAB, L'\t', LEFT_ALT_PRESSED, Key{0, 0}},
                    KeyCase{"alt left keeps the arrow", VK_LEFT, 0, LEFT_ALT_PRESSED | ENHANCED_KEY, Key{0, scan::left}},
                    KeyCase{"altgr types its character", 'Q', L'@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED, Key{'@', 0}},
                    KeyCase{"altgr types a code page 437 letter", 'M', 0x00B5, RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED,
                            Key{230, 0}},
                    KeyCase{"altgr euro, which 437 lacks, as typed alone", 'E', 0x20AC,
                            RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED, Key{0, 0}},
                    // Ctrl and Alt with a control character: no character, as Alt alone.
                    KeyCase{"ctrl alt backspace as wine gives esc del", VK_BACK, 0x7F, LEFT_ALT_PRESSED | LEFT_CTRL_PRESSED,
                            Key{0, 0}},
                    KeyCase{"ctrl alt backspace", VK_BACK, 8, RIGHT_ALT_PRESSED | RIGHT_CTRL_PRESSED, Key{0, 0}},
                    KeyCase{"ctrl alt enter", VK_RETURN, L'\r', LEFT_ALT_PRESSED | LEFT_CTRL_PRESSED, Key{0, 0}},
                    KeyCase{"ctrl alt enter as a line feed", VK_RETURN, L'\n', LEFT_ALT_PRESSED | LEFT_CTRL_PRESSED,
                            Key{0, 0}},
                    KeyCase{"ctrl alt escape", VK_ESCAPE, 27, LEFT_ALT_PRESSED | LEFT_CTRL_PRESSED, Key{0, 0}},
                    KeyCase{"ctrl alt escape without a character", VK_ESCAPE, 0, LEFT_ALT_PRESSED | LEFT_CTRL_PRESSED,
                            Key{0, 0}},
                    KeyCase{"ctrl alt left keeps the arrow", VK_LEFT, 0,
                            LEFT_ALT_PRESSED | LEFT_CTRL_PRESSED | ENHANCED_KEY, Key{0, scan::left}},
                    KeyCase{"ctrl c is code 3", 'C', 3, LEFT_CTRL_PRESSED, Key{3, 0}},
                    KeyCase{"c cedilla in code page 437", 0xBA, 0x00E7, 0, Key{135, 0}},
                    KeyCase{"a character 437 lacks", 0, 0x20AC, 0, Key{0, 0}},
                    KeyCase{"first half of a surrogate pair", 0, 0xD83D, 0, Key{0, 0}},
                    KeyCase{"second half of a surrogate pair", 0, 0xDE00, 0, std::nullopt},
                    KeyCase{"shift alone", VK_SHIFT, 0, SHIFT_PRESSED, std::nullopt},
                    KeyCase{"ctrl alone", VK_CONTROL, 0, LEFT_CTRL_PRESSED, std::nullopt}));

// The character is kept, so only bKeyDown can make the result empty; a release taken as a key
// would type everything twice.
TEST(KeyFromEvent, ReleaseIsNoKey) {
  KEY_EVENT_RECORD event = press(KeyCase{"a", 'A', L'a', 0, {}});
  event.bKeyDown = FALSE;
  EXPECT_EQ(console::key_from_event(event), std::nullopt);
}

}  // namespace
