#pragma once
#include <string>

#include "console/render/terminal_picture.hpp"

namespace console {

// CSI row;column H in its shortest form.
std::string absolute_move(int row, int column);

// The shortest bytes that take the terminal cursor to (row, column) of the screen:
// CR, LF, BS, relative moves, a rewrite of glyphs already shown, or an absolute move.
// Never relies on autowrap, and never sends LF on row 24 (it would scroll).
std::string cheapest_move(const TerminalPicture& picture, int row, int column);

// Sends the cheapest move and records where the cursor now is.
void move_cursor(TerminalPicture& picture, std::string& out, int row, int column);

}  // namespace console
