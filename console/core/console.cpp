/*
 * Carries out a program's printing, cursor moves and keyboard input on one in-memory screen, which
 * the host sees only when flush presents it; wait_key does so before it waits. A request to end
 * leaves as a thrown ProgramExit, so callers need not pass a status back. input_line fills line_,
 * and successive input_number calls consume it through read_position_.
 */
#include "console/core/console.hpp"

#include "console/numbers/number_format.hpp"
#include "console/numbers/number_reader.hpp"
#include "console/numbers/run_error.hpp"
#include "console/core/program_exit.hpp"

namespace console {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

std::size_t skip_blanks(std::string_view text, std::size_t position) {
  while (position < text.size() && is_blank(text[position])) ++position;
  return position;
}

}  // namespace

void Console::clear_screen() {
  screen_.blank_rows(1, Screen::scroll_rows);
  // While the key line is shown, the last row belongs to it and survives the clearing.
  if (!key_line_shown_) screen_.blank_rows(Screen::rows, Screen::rows);
  screen_.set_cursor(1, 1);
}

void Console::hide_key_line() {
  if (key_line_shown_) screen_.blank_rows(Screen::rows, Screen::rows);
  key_line_shown_ = false;
}

void Console::locate(int row, int column, std::source_location where) {
  if (row < 1 || row > Screen::rows || column < 1 || column > Screen::columns) error_stop(invalid_argument, where);
  if (row == Screen::rows && key_line_shown_) error_stop(invalid_argument, where);
  screen_.set_cursor(row, column);
}

void Console::write_raw(std::string_view text) {
  for (char c : text) screen_.put_glyph(static_cast<std::uint8_t>(c));
}

void Console::write_fitted(std::string_view text) {
  // A text that would cross the right edge starts on a new row: with 80 columns, 6 characters at
  // column 75 just fit (74 + 6), but at column 76 they move down.
  if (static_cast<std::size_t>(screen_.cursor_column() - 1) + text.size() > Screen::columns) screen_.new_line();
  write_raw(text);
}

void Console::print_text(std::string_view text) {
  break_check();
  if (text.empty()) return;
  write_fitted(text);
}

void Console::print_line_at(int row, int column, std::string_view text, std::source_location where) {
  locate(row, column, where);
  print_text(text);
  end_line();
}

void Console::print_number(Working value, std::source_location where) {
  break_check();
  write_fitted(format_number(value, where));
}

void Console::end_line() { screen_.new_line(); }

void Console::print_spaces(int count) {
  // Only the low byte of the count is used, then taken modulo the row width: 300 becomes 44, and
  // -1 becomes 255 before the modulo.
  int low_byte = static_cast<std::uint8_t>(static_cast<std::uint16_t>(count));
  write_raw(std::string(static_cast<std::size_t>(low_byte % Screen::columns), ' '));
}

// The one place a host event ends the run; a break drops the keys typed ahead.
void Console::leave_if_asked(const HostEvent& event) {
  switch (event.kind) {
    case HostEvent::Kind::none:
    case HostEvent::Kind::key:
      return;
    case HostEvent::Kind::break_key:
      host_.discard_input();
      throw ProgramExit{ExitReason::break_key};
    case HostEvent::Kind::closed:
      end_program();
    case HostEvent::Kind::terminate:
      throw ProgramExit{ExitReason::signal, event.signal};
  }
}

void Console::break_check() { leave_if_asked(host_.poll_interrupt()); }

Key Console::wait_key() {
  break_check();
  flush();
  HostEvent event = host_.wait_key();
  if (event.kind != HostEvent::Kind::key) {
    leave_if_asked(event);
    end_program();  // a host must not answer a wait with none
  }
  return event.key;
}

std::string Console::read_keys(int count, std::source_location where) {
  if (count < 0) error_stop(invalid_argument, where);
  std::string text;
  // A key with code 0, known only by its scan code, becomes a NUL character.
  for (int i = 0; i < count; ++i) text.push_back(static_cast<char>(wait_key().code));
  return text;
}

// Call only while line_ is not empty. The cursor is put back after the blank because put_glyph
// moves it on; line_ and the screen thus lose the same character.
void Console::erase_last() {
  line_.pop_back();
  screen_.step_back();
  int row = screen_.cursor_row();
  int column = screen_.cursor_column();
  screen_.put_glyph(' ');
  screen_.set_cursor(row, column);
}

void Console::input_line(std::string_view prompt, bool question_mark, bool keep_line) {
  write_raw(prompt);
  if (question_mark) write_raw("? ");
  line_.clear();
  for (;;) {
    Key key = wait_key();
    if (key.code >= 32 && key.code <= 126) {
      // Beyond max_line a character is neither stored nor shown, which keeps one glyph on the
      // screen for each character that erase_last may remove.
      if (line_.size() < max_line) {
        line_.push_back(static_cast<char>(key.code));
        screen_.put_glyph(key.code);
      }
    } else if (key.code == key_backspace || (key.code == 0 && key.scan == scan::left)) {
      if (!line_.empty()) erase_last();
    } else if (key.code == key_escape) {
      while (!line_.empty()) erase_last();
    } else if (key.code == key_enter) {
      break;
    }
  }
  if (!keep_line) screen_.new_line();
  read_position_ = 0;
}

// Reads the next number of the line and steps over at most one comma: in "12, 7" the first parse
// ends at index 2, the comma and the blank are skipped, and read_position_ becomes 4 for the next
// call.
Working Console::input_number() {
  std::size_t position = skip_blanks(line_, read_position_);
  ParsedNumber parsed = parse_number(line_, position);
  position = skip_blanks(line_, parsed.position);
  if (position < line_.size() && line_[position] == ',') position = skip_blanks(line_, position + 1);
  read_position_ = position;
  return parsed.value;
}

Working Console::text_value(std::string_view text) { return parse_number(text, skip_blanks(text, 0)).value; }

std::string Console::char_text(int code, std::source_location where) {
  if (code < 0 || code > 255) error_stop(invalid_argument, where);
  return std::string(1, static_cast<char>(code));
}

std::string Console::repeat_char(int count, int code, std::source_location where) {
  if (code < 0 || code > 255 || count < 0 || count > 32767) error_stop(invalid_argument, where);
  return std::string(static_cast<std::size_t>(count), static_cast<char>(code));
}

void Console::end_program() {
  // Break and signal exits throw directly instead and leave the key line as it is.
  hide_key_line();
  throw ProgramExit{ExitReason::end};
}

void Console::write_error_message(int code, int place) {
  // Nothing here polls for a break, so a waiting one cannot cut the message short.
  screen_.new_line();
  write_raw("Error");
  write_raw(format_number(code));
  write_raw(" at pgm-ctr:");
  write_raw(format_number(place));
}

void Console::flush() { host_.present(screen_); }

}  // namespace console
