#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/core/keys.hpp"

namespace console {

// Turns the bytes a terminal sends into key presses. Pure: the caller says what time
// the bytes arrived, so the Esc timeout can be driven by a test clock.
//
// An Esc is a key of its own when no further byte follows within escape_timeout;
// otherwise Esc starts a cursor or function key sequence (code 0 and its scan code), a
// keypad key in application mode (its character), or an Alt combination with any key
// (code 0). A complete sequence that names no key we know, a sequence broken by a byte
// that cannot belong to it, and ill-formed UTF-8 each give one key of code 0 and scan 0,
// so a key press never vanishes and none of its bytes leaks out as a key of its own.
// The continuation bytes that follow an ill-formed UTF-8 start are part of that one key.
// What the terminal sends of its own accord (replies, reports, the paste markers)
// gives no key at all, whole.
class KeyDecoder {
 public:
  using Millis = std::chrono::milliseconds;
  static constexpr Millis escape_timeout{50};
  // Parameter and intermediate bytes kept from one sequence; the rest of a longer one is skipped.
  static constexpr std::size_t max_parameters = 16;

  // Decodes bytes that arrived at `now`, after settling a sequence whose time is up.
  void feed(std::string_view bytes, Millis now);
  // Settles an incomplete sequence whose time is up at `now`.
  void expire(Millis now);
  // When the incomplete sequence times out; none while no sequence is open.
  std::optional<Millis> deadline() const;
  // Settles an incomplete sequence at once (input has ended).
  void settle();

  std::optional<Key> next();
  // Drops decoded keys and any incomplete sequence.
  void clear();

 private:
  enum class State { ground, escape, csi, linux_function, ss3, utf8, control_string, control_string_escape, mouse };

  void take(std::uint8_t byte);
  void take_ground(std::uint8_t byte);
  void take_escape(std::uint8_t byte);
  void take_csi(std::uint8_t byte);
  void take_linux_function(std::uint8_t byte);
  void take_ss3(std::uint8_t byte);
  void take_utf8(std::uint8_t byte);
  void take_control_string(std::uint8_t byte);
  void take_control_string_escape(std::uint8_t byte);
  void take_mouse(std::uint8_t byte);
  void begin_sequence();
  void begin_control_string(bool by_c1_byte);
  void start_c1(char32_t code, bool raw);
  void start_utf8(std::uint8_t lead, bool alt);
  void keep(std::string& part, std::uint8_t byte);
  void end_sequence(std::uint8_t final);
  void broken(std::uint8_t byte);
  void bad_utf8();
  void emit(Key key);
  void emit_unknown() { emit(Key{0, 0}); }

  State state_ = State::ground;
  std::string parameters_;
  std::string intermediates_;
  bool parameters_overflow_ = false;
  char32_t code_point_ = 0;
  int continuation_left_ = 0;
  std::uint8_t next_low_ = 0x80;
  std::uint8_t next_high_ = 0xBF;
  bool alt_character_ = false;   // the character being read follows an Esc: one Alt key
  bool after_bad_utf8_ = false;  // continuation bytes now belong to the bad character
  bool string_by_c1_byte_ = false;  // a raw 0x9C ends it
  bool string_after_c2_ = false;    // C2 9C is ST in UTF-8
  int mouse_bytes_left_ = 0;
  Millis last_byte_{};
  std::deque<Key> keys_;
};

}  // namespace console
