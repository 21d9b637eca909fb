#pragma once
#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

#include "console/core/host.hpp"
#include "console/core/screen.hpp"
#include "console/numbers/working.hpp"

namespace console {

// The programs' only channel to the user: screen model, keyboard, line editor,
// number output and input. Integer arguments are the programs' 16-bit values.
class Console {
 public:
  static constexpr std::size_t max_line = 255;

  explicit Console(Host& host) : host_(host) {}

  void clear_screen();
  void hide_key_line();
  void locate(int row, int column, std::source_location where = std::source_location::current());
  void print_text(std::string_view text);
  // A text on a line of its own: locate, print_text, end_line.
  void print_line_at(int row, int column, std::string_view text,
                     std::source_location where = std::source_location::current());
  void print_number(Working value, std::source_location where = std::source_location::current());
  void end_line();
  void print_spaces(int count);
  std::string read_keys(int count, std::source_location where = std::source_location::current());
  void input_line(std::string_view prompt, bool question_mark, bool keep_line);
  Working input_number();
  static Working text_value(std::string_view text);
  static std::string char_text(int code, std::source_location where = std::source_location::current());
  static std::string repeat_char(int count, int code, std::source_location where = std::source_location::current());
  [[noreturn]] void end_program();

  // Writes the error message; the session runner calls it on the way out.
  void write_error_message(int code, int place);
  // Shows the screen as it stands.
  void flush();

  const Screen& screen() const { return screen_; }
  std::string_view input_text() const { return line_; }

 private:
  void break_check();
  void leave_if_asked(const HostEvent& event);
  Key wait_key();
  void write_raw(std::string_view text);
  void write_fitted(std::string_view text);
  void erase_last();

  Host& host_;
  Screen screen_;
  bool key_line_shown_ = false;
  std::string line_;
  std::size_t read_position_ = 0;
};

}  // namespace console
