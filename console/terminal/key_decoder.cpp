#include "console/terminal/key_decoder.hpp"

#include <algorithm>
#include <array>

#include "console/terminal/cp437.hpp"

// Grammar: key = byte | UTF-8 character | ESC byte (Alt) | ESC [ P* I* F (an ECMA-48
// control sequence: P 0x30-0x3F, I 0x20-0x2F, F 0x40-0x7E, or rxvt's `$` after a plain
// number) | ESC [ [ A..E (Linux console) | ESC O P* F (SS3); the table below names keys.
namespace console {
namespace {

constexpr std::uint8_t escape_byte = 0x1B;

bool is_parameter(std::uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool is_intermediate(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }
bool is_final(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool is_printable(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

enum class Introducer { csi, ss3, linux_console };

// One sequence a terminal sends for a key. `number` is the first parameter of a
// `~` sequence; letter sequences carry none (or 1 before a modifier, as in ESC [ 1 ; 5 D).
struct Sequence {
  Introducer introducer;
  int number;
  char final;
  std::uint8_t scan;
  const char* reason;
};

using enum Introducer;
using scan::function_key;

constexpr std::array sequences{
    Sequence{csi, 0, 'A', scan::up, "cursor keys in normal mode; xterm adds a modifier as 1;m"},
    Sequence{csi, 0, 'B', scan::down, "cursor keys in normal mode"},
    Sequence{csi, 0, 'C', scan::right, "cursor keys in normal mode"},
    Sequence{csi, 0, 'D', scan::left, "cursor keys in normal mode"},
    Sequence{ss3, 0, 'A', scan::up, "cursor keys in application mode; old xterm puts a modifier digit first"},
    Sequence{ss3, 0, 'B', scan::down, "cursor keys in application mode"},
    Sequence{ss3, 0, 'C', scan::right, "cursor keys in application mode"},
    Sequence{ss3, 0, 'D', scan::left, "cursor keys in application mode"},
    Sequence{csi, 0, 'a', scan::up, "rxvt Shift-Up"},
    Sequence{csi, 0, 'b', scan::down, "rxvt Shift-Down"},
    Sequence{csi, 0, 'c', scan::right, "rxvt Shift-Right"},
    Sequence{csi, 0, 'd', scan::left, "rxvt Shift-Left"},
    Sequence{ss3, 0, 'a', scan::up, "rxvt Ctrl-Up"},
    Sequence{ss3, 0, 'b', scan::down, "rxvt Ctrl-Down"},
    Sequence{ss3, 0, 'c', scan::right, "rxvt Ctrl-Right"},
    Sequence{ss3, 0, 'd', scan::left, "rxvt Ctrl-Left"},
    Sequence{csi, 0, 'H', scan::home, "xterm Home"},
    Sequence{ss3, 0, 'H', scan::home, "xterm Home in application mode"},
    Sequence{csi, 0, 'F', scan::end, "xterm End"},
    Sequence{ss3, 0, 'F', scan::end, "xterm End in application mode"},
    Sequence{csi, 0, 'E', scan::centre, "xterm keypad 5"},
    Sequence{ss3, 0, 'E', scan::centre, "xterm keypad 5 in application mode"},
    Sequence{csi, 0, 'G', scan::centre, "Linux console keypad 5"},
    Sequence{csi, 0, 'Z', scan::shift_tab, "back tab (Shift-Tab)"},
    Sequence{ss3, 0, 'P', function_key(1), "VT100 PF1 to PF4: F1 to F4 of xterm"},
    Sequence{ss3, 0, 'Q', function_key(2), "VT100 PF2"},
    Sequence{ss3, 0, 'R', function_key(3), "VT100 PF3"},
    Sequence{ss3, 0, 'S', function_key(4), "VT100 PF4"},
    Sequence{csi, 0, 'P', function_key(1), "xterm F1 with a modifier (1;m P)"},
    Sequence{csi, 0, 'Q', function_key(2), "xterm F2 with a modifier"},
    Sequence{csi, 0, 'R', function_key(3), "xterm F3 with a modifier; a bare CSI R is a position report"},
    Sequence{csi, 0, 'S', function_key(4), "xterm F4 with a modifier"},
    Sequence{linux_console, 0, 'A', function_key(1), "Linux console F1"},
    Sequence{linux_console, 0, 'B', function_key(2), "Linux console F2"},
    Sequence{linux_console, 0, 'C', function_key(3), "Linux console F3"},
    Sequence{linux_console, 0, 'D', function_key(4), "Linux console F4"},
    Sequence{linux_console, 0, 'E', function_key(5), "Linux console F5"},
    Sequence{csi, 1, '~', scan::home, "VT220 Find: Home on the Linux console, screen and tmux"},
    Sequence{csi, 7, '~', scan::home, "rxvt Home"},
    Sequence{csi, 2, '~', scan::insert, "VT220 Insert (xterm, rxvt, Linux console)"},
    Sequence{csi, 3, '~', scan::del, "VT220 Remove: Delete"},
    Sequence{csi, 4, '~', scan::end, "VT220 Select: End on the Linux console, screen and tmux"},
    Sequence{csi, 8, '~', scan::end, "rxvt End"},
    Sequence{csi, 5, '~', scan::page_up, "VT220 Prev"},
    Sequence{csi, 6, '~', scan::page_down, "VT220 Next"},
    Sequence{csi, 11, '~', function_key(1), "rxvt and old xterm F1 to F5"},
    Sequence{csi, 12, '~', function_key(2), "rxvt F2"},
    Sequence{csi, 13, '~', function_key(3), "rxvt F3"},
    Sequence{csi, 14, '~', function_key(4), "rxvt F4"},
    Sequence{csi, 15, '~', function_key(5), "F5 of xterm and rxvt"},
    Sequence{csi, 17, '~', function_key(6), "VT220 F6 to F10 (every terminal)"},
    Sequence{csi, 18, '~', function_key(7), "VT220 F7"},
    Sequence{csi, 19, '~', function_key(8), "VT220 F8"},
    Sequence{csi, 20, '~', function_key(9), "VT220 F9"},
    Sequence{csi, 21, '~', function_key(10), "VT220 F10"},
    Sequence{csi, 23, '~', scan::f11, "VT220 F11 (rxvt Shift-F1)"},
    Sequence{csi, 24, '~', scan::f12, "VT220 F12 (rxvt Shift-F2)"},
};

// rxvt marks modifiers in the final byte where others send `~` and a parameter:
// `$` Shift, `^` Ctrl, `@` Ctrl-Shift (ESC [ 2 $ is Shift-Insert).
bool is_rxvt_modifier_final(std::uint8_t byte) { return byte == '$' || byte == '^' || byte == '@'; }

// Only a plain number may precede rxvt's `$`; anywhere else `$` is an intermediate byte.
bool is_plain_number(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), is_digit);
}

// The scan code a complete sequence names; 0 when it names no key. Parameters other
// than digits and ';' (private markers, as in reports) name none; the parameters after
// the first are modifiers and are ignored.
std::uint8_t sequence_scan(Introducer introducer, std::string_view parameters, std::uint8_t final) {
  if (!std::all_of(parameters.begin(), parameters.end(), [](char c) { return is_digit(c) || c == ';'; })) return 0;
  int number = 0;
  for (std::size_t i = 0; i < parameters.size() && is_digit(parameters[i]); ++i) {
    number = std::min(number * 10 + (parameters[i] - '0'), 1000);
  }
  if (introducer == csi && is_rxvt_modifier_final(final)) final = '~';
  if (introducer == ss3) {
    number = 0;  // the modifier digit of old xterm
  } else if (final != '~' && number == 1) {
    number = 0;
  }
  if (final == '~' && number == 0) return 0;
  for (const Sequence& sequence : sequences) {
    if (sequence.introducer == introducer && sequence.number == number && sequence.final == final) return sequence.scan;
  }
  return 0;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, Millis now) {
  expire(now);
  for (char byte : bytes) take(static_cast<std::uint8_t>(byte));
  if (!bytes.empty()) last_byte_ = now;
}

void KeyDecoder::expire(Millis now) {
  if (state_ != State::ground && now >= last_byte_ + escape_timeout) settle();
}

std::optional<KeyDecoder::Millis> KeyDecoder::deadline() const {
  if (state_ == State::ground) return std::nullopt;
  return last_byte_ + escape_timeout;
}

void KeyDecoder::settle() {
  if (state_ == State::escape) {
    emit(Key{key_escape, 0});
  } else if (state_ == State::utf8) {
    bad_utf8();
  } else if (state_ != State::ground) {
    // Alt-[ or Alt-O, or a sequence cut short.
    emit_unknown();
  }
  state_ = State::ground;
}

std::optional<Key> KeyDecoder::next() {
  if (keys_.empty()) return std::nullopt;
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::clear() {
  keys_.clear();
  state_ = State::ground;
  after_bad_utf8_ = false;
}

void KeyDecoder::emit(Key key) { keys_.push_back(key); }

void KeyDecoder::take(std::uint8_t byte) {
  switch (state_) {
    case State::ground: return take_ground(byte);
    case State::escape: return take_escape(byte);
    case State::csi: return take_csi(byte);
    case State::linux_function: return take_linux_function(byte);
    case State::ss3: return take_ss3(byte);
    case State::utf8: return take_utf8(byte);
  }
}

void KeyDecoder::take_ground(std::uint8_t byte) {
  bool continuation = byte >= 0x80 && byte <= 0xBF;
  if (continuation && after_bad_utf8_) return;  // the rest of one ill-formed character
  after_bad_utf8_ = false;
  if (byte == escape_byte) {
    state_ = State::escape;
  } else if (byte == '\r' || byte == '\n') {
    emit(Key{key_enter, 0});
  } else if (byte == 0x7F || byte == 0x08) {
    emit(Key{key_backspace, 0});
  } else if (byte < 0x80) {
    emit(Key{byte, 0});
  } else {
    start_utf8(byte);
  }
}

void KeyDecoder::take_escape(std::uint8_t byte) {
  parameters_.clear();
  intermediates_.clear();
  parameters_overflow_ = false;
  if (byte == '[') {
    state_ = State::csi;
  } else if (byte == 'O') {
    state_ = State::ss3;
  } else if (is_printable(byte)) {
    emit(Key{0, 0});  // Alt with a key
    state_ = State::ground;
  } else {
    // Esc followed by a key that Alt does not combine with: both are keys.
    emit(Key{key_escape, 0});
    state_ = State::ground;
    take_ground(byte);
  }
}

void KeyDecoder::keep(std::string& part, std::uint8_t byte) {
  if (parameters_.size() + intermediates_.size() < max_parameters) {
    part.push_back(static_cast<char>(byte));
  } else {
    parameters_overflow_ = true;
  }
}

void KeyDecoder::end_sequence(std::uint8_t final) {
  Introducer introducer = state_ == State::ss3              ? Introducer::ss3
                          : state_ == State::linux_function ? Introducer::linux_console
                                                            : Introducer::csi;
  bool named = !parameters_overflow_ && intermediates_.empty();
  emit(Key{0, named ? sequence_scan(introducer, parameters_, final) : std::uint8_t{0}});
  state_ = State::ground;
}

// A byte that cannot continue the open sequence: the sequence counts as one unknown
// key and the byte starts afresh.
void KeyDecoder::broken(std::uint8_t byte) {
  emit_unknown();
  state_ = State::ground;
  take_ground(byte);
}

void KeyDecoder::take_csi(std::uint8_t byte) {
  bool empty = parameters_.empty() && intermediates_.empty() && !parameters_overflow_;
  if (byte == '[' && empty) {
    state_ = State::linux_function;
  } else if (byte == '$' && intermediates_.empty() && !parameters_overflow_ && is_plain_number(parameters_)) {
    end_sequence(byte);
  } else if (is_parameter(byte)) {
    if (!intermediates_.empty()) return broken(byte);  // parameters come before intermediates
    keep(parameters_, byte);
  } else if (is_intermediate(byte)) {
    keep(intermediates_, byte);
  } else if (is_final(byte)) {
    end_sequence(byte);
  } else {
    broken(byte);
  }
}

// The Linux console's ESC [ [ A .. ESC [ [ E for F1..F5.
void KeyDecoder::take_linux_function(std::uint8_t byte) {
  if (!is_final(byte)) return broken(byte);
  end_sequence(byte);
}

// ESC O x; some terminals put a modifier digit before x (ESC O 5 D).
void KeyDecoder::take_ss3(std::uint8_t byte) {
  if (is_parameter(byte)) {
    keep(parameters_, byte);
  } else if (is_final(byte)) {
    end_sequence(byte);
  } else {
    broken(byte);
  }
}

// Well-formed UTF-8 only: the allowed range of the second byte excludes overlong
// forms, surrogates and code points past U+10FFFF.
void KeyDecoder::start_utf8(std::uint8_t lead) {
  next_low_ = 0x80;
  next_high_ = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuation_left_ = 1;
    code_point_ = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuation_left_ = 2;
    code_point_ = lead & 0x0F;
    if (lead == 0xE0) next_low_ = 0xA0;
    if (lead == 0xED) next_high_ = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuation_left_ = 3;
    code_point_ = lead & 0x07;
    if (lead == 0xF0) next_low_ = 0x90;
    if (lead == 0xF4) next_high_ = 0x8F;
  } else {
    bad_utf8();  // a stray continuation byte or a byte UTF-8 never uses
    return;
  }
  state_ = State::utf8;
}

void KeyDecoder::bad_utf8() {
  emit_unknown();
  after_bad_utf8_ = true;
  state_ = State::ground;
}

void KeyDecoder::take_utf8(std::uint8_t byte) {
  if (byte < next_low_ || byte > next_high_) {
    bad_utf8();
    return take_ground(byte);
  }
  code_point_ = (code_point_ << 6) | (byte & 0x3F);
  next_low_ = 0x80;
  next_high_ = 0xBF;
  if (--continuation_left_ > 0) return;
  int code = utf8_to_cp437(code_point_);
  emit(Key{static_cast<std::uint8_t>(code < 0 ? 0 : code), 0});
  state_ = State::ground;
}

}  // namespace console
