#include "console/render/key_decoder.hpp"

#include <algorithm>
#include <array>

#include "console/render/cp437.hpp"

// Grammar: key = byte | UTF-8 character | ESC byte or ESC UTF-8 character (Alt) |
// ESC [ P* I* F (an ECMA-48 control sequence: P 0x30-0x3F, I 0x20-0x2F, F 0x40-0x7E,
// or rxvt's `$` after a plain number) | ESC [ [ A..E (Linux console) | ESC O P* F (SS3).
// Replies, which are no key: control strings (ESC ] OSC, ESC P DCS, ESC X SOS, ESC ^ PM,
// ESC _ APC, up to BEL or ST), X10 mouse reports (ESC [ M and three bytes), control
// sequences that only reports use, and the paste markers ESC [ 200 ~ and ESC [ 201 ~.
// The 8-bit introducers (raw, or as UTF-8) stand for their ESC forms. The table below
// names keys.
namespace console {
namespace {

constexpr std::uint8_t escape_byte = 0x1B;
constexpr std::uint8_t bell_byte = 0x07;
constexpr std::uint8_t c1_string_terminator = 0x9C;

bool is_parameter(std::uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool is_intermediate(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }
bool is_final(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_utf8_lead(std::uint8_t byte) { return byte >= 0xC2 && byte <= 0xF4; }
// The second byte of ESC ] (OSC), ESC P (DCS), ESC X (SOS), ESC ^ (PM), ESC _ (APC).
bool opens_control_string(std::uint8_t byte) {
  return byte == ']' || byte == 'P' || byte == 'X' || byte == '^' || byte == '_';
}
// The 8-bit forms of CSI, SS3 and the control string introducers.
bool is_c1_introducer(char32_t code) {
  return code == 0x9B || code == 0x8F || code == 0x90 || code == 0x98 || code == 0x9D || code == 0x9E || code == 0x9F;
}

enum class Introducer { csi, ss3, linux_console };

// One sequence a terminal sends for a key. `number` is the first parameter of a
// `~` sequence; letter sequences carry none (or 1 before a modifier, as in ESC [ 1 ; 5 D).
struct Sequence {
  Introducer introducer;
  int number;
  char final;
  Key key;
};

using enum Introducer;
using scan::function_key;
constexpr Key key(std::uint8_t scan) { return Key{0, scan}; }
constexpr Key typed(char code) { return Key{static_cast<std::uint8_t>(code), 0}; }

constexpr std::array sequences{
    Sequence{csi, 0, 'A', key(scan::up)},  // cursor keys in normal mode; xterm adds a modifier as 1;m
    Sequence{csi, 0, 'B', key(scan::down)},  // cursor keys in normal mode
    Sequence{csi, 0, 'C', key(scan::right)},  // cursor keys in normal mode
    Sequence{csi, 0, 'D', key(scan::left)},  // cursor keys in normal mode
    Sequence{ss3, 0, 'A', key(scan::up)},  // cursor keys in application mode; old xterm puts a modifier digit first
    Sequence{ss3, 0, 'B', key(scan::down)},  // cursor keys in application mode
    Sequence{ss3, 0, 'C', key(scan::right)},  // cursor keys in application mode
    Sequence{ss3, 0, 'D', key(scan::left)},  // cursor keys in application mode
    Sequence{csi, 0, 'a', key(scan::up)},  // rxvt Shift-Up
    Sequence{csi, 0, 'b', key(scan::down)},  // rxvt Shift-Down
    Sequence{csi, 0, 'c', key(scan::right)},  // rxvt Shift-Right
    Sequence{csi, 0, 'd', key(scan::left)},  // rxvt Shift-Left
    Sequence{ss3, 0, 'a', key(scan::up)},  // rxvt Ctrl-Up
    Sequence{ss3, 0, 'b', key(scan::down)},  // rxvt Ctrl-Down
    Sequence{ss3, 0, 'c', key(scan::right)},  // rxvt Ctrl-Right
    Sequence{ss3, 0, 'd', key(scan::left)},  // rxvt Ctrl-Left
    Sequence{csi, 0, 'H', key(scan::home)},  // xterm Home
    Sequence{ss3, 0, 'H', key(scan::home)},  // xterm Home in application mode
    Sequence{csi, 0, 'F', key(scan::end)},  // xterm End
    Sequence{ss3, 0, 'F', key(scan::end)},  // xterm End in application mode
    Sequence{csi, 0, 'E', key(scan::centre)},  // xterm keypad 5
    Sequence{ss3, 0, 'E', key(scan::centre)},  // xterm keypad 5 in application mode
    Sequence{csi, 0, 'G', key(scan::centre)},  // Linux console keypad 5
    Sequence{csi, 0, 'Z', key(scan::shift_tab)},  // back tab (Shift-Tab)
    Sequence{ss3, 0, 'P', key(function_key(1))},  // VT100 PF1 to PF4: F1 to F4 of xterm
    Sequence{ss3, 0, 'Q', key(function_key(2))},  // VT100 PF2
    Sequence{ss3, 0, 'R', key(function_key(3))},  // VT100 PF3
    Sequence{ss3, 0, 'S', key(function_key(4))},  // VT100 PF4
    Sequence{csi, 0, 'P', key(function_key(1))},  // xterm F1 with a modifier (1;m P)
    Sequence{csi, 0, 'Q', key(function_key(2))},  // xterm F2 with a modifier
    Sequence{csi, 0, 'R', key(function_key(3))},  // xterm F3 with a modifier; a bare CSI R is a position report
    Sequence{csi, 0, 'S', key(function_key(4))},  // xterm F4 with a modifier
    Sequence{linux_console, 0, 'A', key(function_key(1))},  // Linux console F1
    Sequence{linux_console, 0, 'B', key(function_key(2))},  // Linux console F2
    Sequence{linux_console, 0, 'C', key(function_key(3))},  // Linux console F3
    Sequence{linux_console, 0, 'D', key(function_key(4))},  // Linux console F4
    Sequence{linux_console, 0, 'E', key(function_key(5))},  // Linux console F5
    Sequence{csi, 1, '~', key(scan::home)},  // VT220 Find: Home on the Linux console, screen and tmux
    Sequence{csi, 7, '~', key(scan::home)},  // rxvt Home
    Sequence{csi, 2, '~', key(scan::insert)},  // VT220 Insert (xterm, rxvt, Linux console)
    Sequence{csi, 3, '~', key(scan::del)},  // VT220 Remove: Delete
    Sequence{csi, 4, '~', key(scan::end)},  // VT220 Select: End on the Linux console, screen and tmux
    Sequence{csi, 8, '~', key(scan::end)},  // rxvt End
    Sequence{csi, 5, '~', key(scan::page_up)},  // VT220 Prev
    Sequence{csi, 6, '~', key(scan::page_down)},  // VT220 Next
    Sequence{csi, 11, '~', key(function_key(1))},  // rxvt and old xterm F1 to F5
    Sequence{csi, 12, '~', key(function_key(2))},  // rxvt F2
    Sequence{csi, 13, '~', key(function_key(3))},  // rxvt F3
    Sequence{csi, 14, '~', key(function_key(4))},  // rxvt F4
    Sequence{csi, 15, '~', key(function_key(5))},  // F5 of xterm and rxvt
    Sequence{csi, 17, '~', key(function_key(6))},  // VT220 F6 to F10 (every terminal)
    Sequence{csi, 18, '~', key(function_key(7))},  // VT220 F7
    Sequence{csi, 19, '~', key(function_key(8))},  // VT220 F8
    Sequence{csi, 20, '~', key(function_key(9))},  // VT220 F9
    Sequence{csi, 21, '~', key(function_key(10))},  // VT220 F10
    Sequence{csi, 23, '~', key(scan::f11)},  // VT220 F11 (rxvt Shift-F1)
    Sequence{csi, 24, '~', key(scan::f12)},  // VT220 F12 (rxvt Shift-F2)
    // The keypad in application mode (VT100 and xterm): its characters, as without it.
    Sequence{ss3, 0, 'p', typed('0')},
    Sequence{ss3, 0, 'q', typed('1')},
    Sequence{ss3, 0, 'r', typed('2')},
    Sequence{ss3, 0, 's', typed('3')},
    Sequence{ss3, 0, 't', typed('4')},
    Sequence{ss3, 0, 'u', typed('5')},
    Sequence{ss3, 0, 'v', typed('6')},
    Sequence{ss3, 0, 'w', typed('7')},
    Sequence{ss3, 0, 'x', typed('8')},
    Sequence{ss3, 0, 'y', typed('9')},
    Sequence{ss3, 0, 'n', typed('.')},
    Sequence{ss3, 0, 'l', typed(',')},  // VT100 keypad comma
    Sequence{ss3, 0, 'k', typed('+')},
    Sequence{ss3, 0, 'm', typed('-')},
    Sequence{ss3, 0, 'j', typed('*')},
    Sequence{ss3, 0, 'o', typed('/')},
    Sequence{ss3, 0, 'X', typed('=')},
    Sequence{ss3, 0, 'M', typed('\r')},  // keypad Enter
};

// rxvt marks modifiers in the final byte where others send `~` and a parameter:
// `$` Shift, `^` Ctrl, `@` Ctrl-Shift (ESC [ 2 $ is Shift-Insert).
bool is_rxvt_modifier_final(std::uint8_t byte) { return byte == '$' || byte == '^' || byte == '@'; }

// Only a plain number may precede rxvt's `$`; anywhere else `$` is an intermediate byte.
bool is_plain_number(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), is_digit);
}

int first_number(std::string_view parameters) {
  int number = 0;
  for (std::size_t i = 0; i < parameters.size() && is_digit(parameters[i]); ++i) {
    number = std::min(number * 10 + (parameters[i] - '0'), 1000);
  }
  return number;
}

// What a terminal sends only as an answer or a report, never for a key: private markers
// (device attributes, mode reports, SGR mouse), focus in and out, status and position
// reports (a position on row 1 reads as F3 with a modifier, as xterm sends it), window
// reports, parameter reports and urxvt's mouse.
bool is_report(std::string_view parameters, std::string_view intermediates, std::uint8_t final) {
  if (!parameters.empty() && parameters[0] >= '<' && parameters[0] <= '?') return true;
  bool has_parameters = !parameters.empty();
  switch (final) {
    case 'I':
    case 'O': return !has_parameters && intermediates.empty();
    case 'R': return parameters.find(';') != std::string_view::npos && first_number(parameters) != 1;
    case 'M': return std::count(parameters.begin(), parameters.end(), ';') == 2;
    case 'n':
    case 't':
    case 'x': return true;
    case 'y': return intermediates == "$";
    default: return false;
  }
}

bool is_paste_marker(std::string_view parameters, std::string_view intermediates, std::uint8_t final) {
  return final == '~' && intermediates.empty() && (parameters == "200" || parameters == "201");
}

// The key a complete sequence names; code 0 and scan 0 when it names none. Parameters
// other than digits and ';' name none; the parameters after the first are modifiers
// and are ignored.
Key sequence_key(Introducer introducer, std::string_view parameters, std::uint8_t final) {
  constexpr Key unknown{0, 0};
  if (!std::all_of(parameters.begin(), parameters.end(), [](char c) { return is_digit(c) || c == ';'; })) return unknown;
  int number = first_number(parameters);
  if (introducer == csi && is_rxvt_modifier_final(final)) final = '~';
  if (introducer == ss3) {
    number = 0;  // the modifier digit of old xterm
  } else if (final != '~' && number == 1) {
    number = 0;
  }
  if (final == '~' && number == 0) return unknown;
  for (const Sequence& sequence : sequences) {
    if (sequence.introducer == introducer && sequence.number == number && sequence.final == final) return sequence.key;
  }
  return unknown;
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
  } else if (state_ == State::control_string_escape) {
    emit_unknown();  // a reply cut short, then an Esc of its own
    emit(Key{key_escape, 0});
  } else if (state_ != State::ground) {
    // Alt-[, Alt-O, Alt-P and the other introducers alone, or a sequence cut short.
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
    case State::control_string: return take_control_string(byte);
    case State::control_string_escape: return take_control_string_escape(byte);
    case State::mouse: return take_mouse(byte);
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
  } else if (is_c1_introducer(byte)) {
    start_c1(byte, true);
  } else {
    start_utf8(byte, false);
  }
}

void KeyDecoder::begin_sequence() {
  parameters_.clear();
  intermediates_.clear();
  parameters_overflow_ = false;
}

void KeyDecoder::begin_control_string(bool by_c1_byte) {
  string_by_c1_byte_ = by_c1_byte;
  string_after_c2_ = false;
  state_ = State::control_string;
}

// An 8-bit introducer, sent raw or as a UTF-8 character, stands for its ESC form.
void KeyDecoder::start_c1(char32_t code, bool raw) {
  begin_sequence();
  if (code == 0x9B) {
    state_ = State::csi;
  } else if (code == 0x8F) {
    state_ = State::ss3;
  } else {
    begin_control_string(raw);
  }
}

void KeyDecoder::take_escape(std::uint8_t byte) {
  begin_sequence();
  if (byte == '[') {
    state_ = State::csi;
  } else if (byte == 'O') {
    state_ = State::ss3;
  } else if (opens_control_string(byte)) {
    begin_control_string(false);
  } else if (byte == escape_byte) {
    emit(Key{key_escape, 0});  // the first Esc is a key; the second may start a sequence
  } else if (is_utf8_lead(byte)) {
    start_utf8(byte, true);  // Alt with a character
  } else {
    emit_unknown();  // Alt with any other key, Enter, Backspace, Tab and Ctrl keys too
    state_ = State::ground;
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
  state_ = State::ground;
  // Before the overflow: a reply may run past the bound (device attributes list a dozen
  // features), and its marker and final byte, which is_report() reads, are kept.
  if (introducer == csi && (is_report(parameters_, intermediates_, final) ||
                            is_paste_marker(parameters_, intermediates_, final))) {
    return;  // no key: the terminal's, not the user's
  }
  if (parameters_overflow_) return emit_unknown();
  emit(intermediates_.empty() ? sequence_key(introducer, parameters_, final) : Key{0, 0});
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
  } else if (byte == 'M' && empty) {
    mouse_bytes_left_ = 3;  // X10 mouse: button, column and row, each 32 + value
    state_ = State::mouse;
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

// The body of a reply is dropped unread. It ends at BEL or ST (ESC \, or 0x9C when the
// string began with an 8-bit introducer, or U+009C in UTF-8); a control byte cuts it.
void KeyDecoder::take_control_string(std::uint8_t byte) {
  if (byte == bell_byte) {
    state_ = State::ground;
  } else if (byte == escape_byte) {
    state_ = State::control_string_escape;
  } else if (byte == c1_string_terminator && (string_by_c1_byte_ || string_after_c2_)) {
    state_ = State::ground;
  } else if (byte < 0x20) {
    broken(byte);
  } else {
    string_after_c2_ = byte == 0xC2;
  }
}

// ESC \ ends the string; any other ESC sequence cuts it and starts afresh.
void KeyDecoder::take_control_string_escape(std::uint8_t byte) {
  if (byte == '\\') {
    state_ = State::ground;
    return;
  }
  emit_unknown();
  state_ = State::escape;
  take_escape(byte);
}

// X10 mouse bytes are 32 or more; a control byte cuts the report.
void KeyDecoder::take_mouse(std::uint8_t byte) {
  if (byte < 0x20) return broken(byte);
  if (--mouse_bytes_left_ == 0) state_ = State::ground;
}

// Well-formed UTF-8 only: the allowed range of the second byte excludes overlong
// forms, surrogates and code points past U+10FFFF.
void KeyDecoder::start_utf8(std::uint8_t lead, bool alt) {
  next_low_ = 0x80;
  next_high_ = 0xBF;
  alt_character_ = alt;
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

// One key for the whole ill-formed character (and the Alt before it, if any).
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
  state_ = State::ground;
  if (alt_character_) return emit_unknown();
  if (is_c1_introducer(code_point_)) return start_c1(code_point_, false);
  int code = utf8_to_cp437(code_point_);
  emit(Key{static_cast<std::uint8_t>(code < 0 ? 0 : code), 0});
}

}  // namespace console
