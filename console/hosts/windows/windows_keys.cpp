#include "console/hosts/windows/windows_keys.hpp"

#include <array>

#include "console/render/cp437.hpp"

namespace console {
namespace {

// Keys without a character, by virtual key code. The console's own scan codes are
// not used: consoles that read a terminal's input (wine's among them) leave them out.
std::uint8_t scan_of(WORD virtual_key) {
  switch (virtual_key) {
    case VK_HOME: return scan::home;
    case VK_UP: return scan::up;
    case VK_PRIOR: return scan::page_up;
    case VK_LEFT: return scan::left;
    case VK_CLEAR: return scan::centre;
    case VK_RIGHT: return scan::right;
    case VK_END: return scan::end;
    case VK_DOWN: return scan::down;
    case VK_NEXT: return scan::page_down;
    case VK_INSERT: return scan::insert;
    case VK_DELETE: return scan::del;
    default: break;
  }
  if (virtual_key >= VK_F1 && virtual_key <= VK_F12) return scan::function_key(virtual_key - VK_F1 + 1);
  return 0;
}

bool is_modifier(WORD virtual_key) {
  switch (virtual_key) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_LWIN: case VK_RWIN:
    case VK_CAPITAL: case VK_NUMLOCK: case VK_SCROLL: case VK_LSHIFT: case VK_RSHIFT:
    case VK_LCONTROL: case VK_RCONTROL: case VK_LMENU: case VK_RMENU:
      return true;
    default:
      return false;
  }
}

bool is_high_surrogate(WCHAR c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(WCHAR c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::optional<Key> key_from_event(const KEY_EVENT_RECORD& event) {
  if (!event.bKeyDown || is_modifier(event.wVirtualKeyCode)) return std::nullopt;
  WCHAR c = event.uChar.UnicodeChar;
  DWORD state = event.dwControlKeyState;
  bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  bool ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  bool shift = (state & SHIFT_PRESSED) != 0;
  // Alt with a key is a key without a character, as on the terminal, Enter and Backspace
  // included; a key that has a scan code keeps it, as a terminal's modifier does. AltGr
  // (Ctrl and Alt together) exists to type printable characters: with a control
  // character it is Ctrl and Alt, as wine gives a terminal's ESC DEL (0x7F, both held).
  bool control_character = c < 0x20 || c == 0x7F;
  if (alt && (!ctrl || control_character)) return Key{0, scan_of(event.wVirtualKeyCode)};
  // Some consoles give these keys no character.
  switch (event.wVirtualKeyCode) {
    case VK_ESCAPE: return Key{key_escape, 0};
    case VK_RETURN: return Key{key_enter, 0};
    case VK_BACK: return Key{key_backspace, 0};
    case VK_TAB: return shift ? Key{0, scan::shift_tab} : Key{9, 0};
    default: break;
  }
  if (c == 0) return Key{0, scan_of(event.wVirtualKeyCode)};
  if (is_low_surrogate(c)) return std::nullopt;
  if (is_high_surrogate(c)) return Key{0, 0};
  if (c == '\n') return Key{key_enter, 0};
  if (c == 0x7F) return Key{key_backspace, 0};
  if (c < 0x80) return Key{static_cast<std::uint8_t>(c), 0};
  int code = utf8_to_cp437(c);
  return Key{static_cast<std::uint8_t>(code < 0 ? 0 : code), 0};
}

void wait_for_key_press(WindowsIo& io, HANDLE input, HANDLE wake, const std::function<bool()>& woken) {
  for (;;) {
    DWORD woke = io.wait(input, wake, INFINITE);
    if (woke == WAIT_OBJECT_0 + 1) {
      if (woken()) return;
      continue;
    }
    if (woke != WAIT_OBJECT_0) return;
    std::array<INPUT_RECORD, 16> records{};
    DWORD got = 0;
    if (!io.read_input(input, records.data(), static_cast<DWORD>(records.size()), &got)) return;
    for (DWORD i = 0; i < got; ++i) {
      if (records[i].EventType == KEY_EVENT && key_from_event(records[i].Event.KeyEvent)) return;
    }
  }
}

}  // namespace console
