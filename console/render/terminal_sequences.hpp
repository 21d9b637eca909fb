#pragma once
#include <string_view>

// Every escape sequence the programs send, named once. The cursor moves of
// cursor_moves.hpp add CR, LF, BS, CSI n A/B/C/D and CSI row;column H.
namespace console::sequence {

inline constexpr std::string_view whole_screen_scrolls = "\x1b[r";     // DECSTBM reset; homes the cursor
inline constexpr std::string_view rows_1_to_24_scroll = "\x1b[1;24r";  // DECSTBM; homes the cursor
inline constexpr std::string_view erase_below = "\x1b[J";              // ED 0: cursor to the end of the screen
inline constexpr std::string_view erase_right = "\x1b[K";              // EL 0: cursor to the end of the row
inline constexpr std::string_view show_cursor = "\x1b[?25h";           // DECTCEM
inline constexpr std::string_view save_cursor = "\x1b" "7";            // DECSC
inline constexpr std::string_view restore_cursor = "\x1b" "8";         // DECRC
inline constexpr std::string_view line_drawing_set = "\x1b(0";        // G0 is DEC special graphics
inline constexpr std::string_view ascii_set = "\x1b(B";               // G0 is ASCII again

// What a crash handler sends: the scroll region reset, ASCII again and the cursor shown,
// the cursor kept where the crash left it, and a new line for the shell. ASCII comes
// after the cursor's restore, which in xterm also restores the set the save found.
inline constexpr std::string_view crash_reset = "\x1b" "7" "\x1b[r" "\x1b" "8" "\x1b(B" "\x1b[?25h" "\r\n";

}  // namespace console::sequence
