#include "console/key_decoder.hpp"

#include <algorithm>

#include "console/cp437.hpp"

namespace console {
namespace {

constexpr std::uint8_t escape_byte = 0x1B;
constexpr std::uint8_t shift_tab_scan = 15;
constexpr std::uint8_t f11_scan = 133;
constexpr std::uint8_t f12_scan = 134;

bool is_final(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool is_printable(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

Key scan_key(std::uint8_t scan) { return Key{0, scan}; }

// The scan code of a key named by a final letter (CSI or SS3); 0 when none.
std::uint8_t letter_scan(std::uint8_t final) {
  switch (final) {
    case 'A': return scan::up;
    case 'B': return scan::down;
    case 'C': return scan::right;
    case 'D': return scan::left;
    case 'H': return scan::home;
    case 'F': return scan::end;
    case 'P': return scan::f1;
    case 'Q': return scan::f1 + 1;
    case 'R': return scan::f1 + 2;
    case 'S': return scan::f1 + 3;
    case 'Z': return shift_tab_scan;
    default: return 0;
  }
}

// The scan code of ESC [ n ~ (editing keys and F1..F12, in the numbers terminals use).
std::uint8_t tilde_scan(int number) {
  switch (number) {
    case 1: case 7: return scan::home;
    case 2: return scan::insert;
    case 3: return scan::del;
    case 4: case 8: return scan::end;
    case 5: return scan::page_up;
    case 6: return scan::page_down;
    case 11: case 12: case 13: case 14: case 15:
      return static_cast<std::uint8_t>(scan::f1 + (number - 11));
    case 17: case 18: case 19: case 20: case 21:
      return static_cast<std::uint8_t>(scan::f1 + 5 + (number - 17));
    case 23: return f11_scan;
    case 24: return f12_scan;
    default: return 0;
  }
}

// CSI parameters such as "1;5": only digits and ';' name a key; the first number
// says which one (ESC [ 15 ~) and the rest are modifiers, which are ignored.
struct CsiParameters {
  bool numeric = true;
  bool has_first = false;
  int first = 0;
};

CsiParameters read_parameters(std::string_view text) {
  CsiParameters parameters;
  for (std::size_t i = 0; i < text.size() && is_digit(text[i]); ++i) {
    parameters.has_first = true;
    parameters.first = std::min(parameters.first * 10 + (text[i] - '0'), 1000);
  }
  parameters.numeric = std::all_of(text.begin(), text.end(), [](char c) { return is_digit(c) || c == ';'; });
  return parameters;
}

std::uint8_t csi_scan(std::string_view parameter_text, std::uint8_t final) {
  CsiParameters parameters = read_parameters(parameter_text);
  if (!parameters.numeric) return 0;
  if (final == '~') return parameters.has_first ? tilde_scan(parameters.first) : 0;
  // A letter key carries no number or 1 before its modifier (ESC [ 1 ; 5 D).
  if (parameters.has_first && parameters.first != 1) return 0;
  return letter_scan(final);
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

void KeyDecoder::keep_parameter(std::uint8_t byte) {
  if (parameters_.size() < max_parameters) {
    parameters_.push_back(static_cast<char>(byte));
  } else {
    parameters_overflow_ = true;
  }
}

// A byte that cannot continue the open sequence: the sequence counts as one unknown
// key and the byte starts afresh.
void KeyDecoder::broken(std::uint8_t byte) {
  emit_unknown();
  state_ = State::ground;
  take_ground(byte);
}

void KeyDecoder::take_csi(std::uint8_t byte) {
  if (byte == '[' && parameters_.empty() && !parameters_overflow_) {
    state_ = State::linux_function;
  } else if (byte >= 0x20 && byte <= 0x3F) {
    keep_parameter(byte);
  } else if (is_final(byte)) {
    std::uint8_t scan = parameters_overflow_ ? 0 : csi_scan(parameters_, byte);
    emit(scan_key(scan));
    state_ = State::ground;
  } else {
    broken(byte);
  }
}

// The Linux console's ESC [ [ A .. ESC [ [ E for F1..F5.
void KeyDecoder::take_linux_function(std::uint8_t byte) {
  if (!is_final(byte)) return broken(byte);
  bool function_key = byte >= 'A' && byte <= 'E';
  emit(scan_key(function_key ? static_cast<std::uint8_t>(scan::f1 + (byte - 'A')) : 0));
  state_ = State::ground;
}

// ESC O x; some terminals put a modifier digit before x (ESC O 5 D).
void KeyDecoder::take_ss3(std::uint8_t byte) {
  if (byte >= 0x30 && byte <= 0x3F) {
    keep_parameter(byte);
  } else if (is_final(byte)) {
    emit(scan_key(byte == 'Z' ? 0 : letter_scan(byte)));
    state_ = State::ground;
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
