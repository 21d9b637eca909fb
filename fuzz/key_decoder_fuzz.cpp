// The key decoder on any byte stream from the terminal, and on the same input read as
// a script of what terminals send (keys, Alt with any byte, keypad keys, replies with
// either terminator, reports, mouse, paste markers, 8-bit introducers) whose keys are
// known in advance.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/render/key_decoder.hpp"
#include "fuzz/fuzz_check.hpp"
#include "fuzz/known_keys.hpp"

namespace {

using console::Key;
using console::KeyDecoder;
using Millis = KeyDecoder::Millis;

std::vector<Key> drain(KeyDecoder& decoder) {
  std::vector<Key> keys;
  while (auto key = decoder.next()) keys.push_back(*key);
  return keys;
}

std::vector<Key> decode_whole(std::string_view bytes) {
  KeyDecoder decoder;
  decoder.feed(bytes, Millis{0});
  decoder.settle();
  FUZZ_CHECK(!decoder.deadline(), "a sequence stays open after settle");
  return drain(decoder);
}

// The same bytes in reads of varying size, all at one instant, as a busy program
// or a slow pipe may deliver them.
std::vector<Key> decode_in_pieces(std::string_view bytes, std::uint8_t pattern) {
  KeyDecoder decoder;
  std::size_t at = 0;
  for (unsigned step = 0; at < bytes.size(); ++step) {
    std::size_t piece = 1 + ((pattern >> (step % 8)) & 3u) * (1 + step % 5);
    decoder.feed(bytes.substr(at, piece), Millis{0});
    at += piece;
  }
  decoder.settle();
  return drain(decoder);
}

constexpr std::string_view probe = "7-\r\x1b[D\x7f" "E\x1bOPx";
const std::vector<Key> probe_keys{{'7', 0}, {'-', 0}, {13, 0}, {0, 75}, {8, 0}, {'E', 0}, {0, 59}, {'x', 0}};

// Typed after garbage and a pause, these keys come out exactly.
void check_resync_after_pause(std::string_view garbage) {
  KeyDecoder decoder;
  decoder.feed(garbage, Millis{0});
  decoder.expire(KeyDecoder::escape_timeout);
  drain(decoder);
  decoder.feed(probe, KeyDecoder::escape_timeout);
  decoder.settle();
  FUZZ_CHECK(drain(decoder) == probe_keys, "the keys typed after the garbage and a pause did not come through");
}

// Without a pause, a control key breaks any open sequence, or ends an Alt with it; the
// one after it comes through itself.
void check_resync_at_once(std::string_view garbage) {
  KeyDecoder decoder;
  decoder.feed(garbage, Millis{0});
  decoder.feed("\r\r", Millis{0});
  decoder.feed(probe, Millis{0});
  decoder.settle();
  std::vector<Key> keys = drain(decoder);
  std::vector<Key> expected{{13, 0}};
  expected.insert(expected.end(), probe_keys.begin(), probe_keys.end());
  FUZZ_CHECK(keys.size() >= expected.size() &&
                 std::equal(expected.begin(), expected.end(), keys.end() - static_cast<long>(expected.size())),
             "Enter and the keys after it did not come through after the garbage");
}

// Reads the fuzz input as a script: each step takes a byte or two and appends one
// piece a terminal could send, with the keys it stands for.
class Script {
 public:
  Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {
    while (at_ < size_) add_piece();
  }
  const std::string& bytes() const { return bytes_; }
  const std::vector<Key>& keys() const { return keys_; }

 private:
  std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
  void add(std::string_view bytes, std::initializer_list<Key> keys = {}) {
    bytes_ += bytes;
    keys_.insert(keys_.end(), keys);
  }
  static Key ch(std::uint8_t code) { return Key{code, 0}; }
  static constexpr Key unknown{0, 0};

  void add_piece() {
    switch (next() % 10) {
      case 0: {
        std::uint8_t byte = static_cast<std::uint8_t>(0x20 + next() % 0x5F);
        return add(std::string(1, static_cast<char>(byte)), {ch(byte)});
      }
      case 1: {
        constexpr std::array<std::pair<char, std::uint8_t>, 6> controls{
            {{'\r', 13}, {'\n', 13}, {'\x7f', 8}, {'\b', 8}, {'\t', 9}, {'\x01', 1}}};
        auto [byte, code] = controls[next() % controls.size()];
        return add(std::string(1, byte), {ch(code)});
      }
      case 2: return add_alt(next());
      case 3: {
        constexpr std::string_view finals = "pqrstuvwxynlkmjoXM";
        constexpr std::string_view typed = "0123456789.,+-*/=\r";
        std::size_t i = next() % finals.size();
        std::uint8_t code = typed[i] == '\r' ? 13 : static_cast<std::uint8_t>(typed[i]);
        return add(std::string(next() % 2 ? "\x8f" : "\x1bO") + finals[i], {ch(code)});
      }
      case 4: return add_control_string();
      case 5: {
        constexpr std::array<std::string_view, 14> reports{"?62;22c", ">41;388;0c", "0n", "24;80R", "?2004;1$y",
                                                           "4;2$y",   "8;25;80t",   "I",  "O",      "<0;3;4M",
                                                           "<0;3;4m", "32;3;4M",
                                                           "?64;1;2;6;9;15;16;17;18;21;22;28c",  // past the bound
                                                           "2;1;1;112;112;1;0x"};
        return add(csi() + std::string(reports[next() % reports.size()]));
      }
      case 6: {
        std::string mouse = csi() + "M";
        for (int i = 0; i < 3; ++i) mouse += static_cast<char>(0x20 | next());
        return add(mouse);
      }
      case 7: return add(csi() + (next() % 2 ? "200~" : "201~"));
      case 8: {
        constexpr std::array<std::pair<std::string_view, std::uint8_t>, 5> named{
            {{"A", 72}, {"1;5D", 75}, {"3~", 83}, {"15;2~", 63}, {"2$", 82}}};
        auto [body, scan] = named[next() % named.size()];
        return add(csi() + std::string(body), {Key{0, scan}});
      }
      default: return add("\xc3\xa7", {ch(135)});  // ç
    }
  }

  // The three spellings of CSI.
  std::string csi() {
    switch (next() % 3) {
      case 0: return "\x1b[";
      case 1: return "\x9b";
      default: return "\xc2\x9b";
    }
  }

  // Alt with a byte: one key of code 0. The bytes that open a sequence after ESC, and
  // ESC itself, are the raw stream's to try.
  void add_alt(std::uint8_t byte) {
    constexpr std::string_view openers = "\x1b[O]PX^_";
    if (byte >= 0xC2 && byte <= 0xF4) return add("\x1b\xe2\x96\x91", {unknown});  // Alt with a character
    if (openers.find(static_cast<char>(byte)) != std::string_view::npos) byte = 'a';
    add(std::string{'\x1b', static_cast<char>(byte)}, {unknown});
  }

  void add_control_string() {
    std::uint8_t form = next();
    constexpr std::string_view escape_openers = "]PX^_";
    constexpr std::array<char, 5> c1_openers{'\x9d', '\x90', '\x98', '\x9e', '\x9f'};
    std::size_t which = (form >> 2) % 5;
    std::string text;
    bool by_c1_byte = false;
    switch (form % 3) {
      case 0: text = std::string{'\x1b', escape_openers[which]}; break;
      case 1: text = std::string{c1_openers[which]}; by_c1_byte = true; break;
      default: text = std::string{'\xc2', c1_openers[which]}; break;
    }
    for (int n = next() % 12; n > 0; --n) {
      std::uint8_t byte = next();
      if (byte >= 0x80) {
        text += "\xc3\xad";  // í
      } else {
        text += static_cast<char>(0x20 + byte % 0x5F);
      }
    }
    switch (next() % (by_c1_byte ? 4 : 3)) {
      case 0: text += "\x07"; break;
      case 1: text += "\x1b\\"; break;
      case 2: text += "\xc2\x9c"; break;
      default: text += "\x9c"; break;
    }
    add(text);
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
  std::string bytes_;
  std::vector<Key> keys_;
};

void check_script(const std::uint8_t* data, std::size_t size) {
  Script script(data, size);
  FUZZ_CHECK(decode_whole(script.bytes()) == script.keys(), "a script's keys differ from what it stands for");
  if (size > 0) FUZZ_CHECK(decode_in_pieces(script.bytes(), data[0]) == script.keys(), "a script's keys depend on the reads");
  check_resync_after_pause(script.bytes());
  check_resync_at_once(script.bytes());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<Key> keys = decode_whole(bytes);
  FUZZ_CHECK(keys.size() <= size, "%zu keys from %zu bytes", keys.size(), size);
  for (const Key& key : keys)
    FUZZ_CHECK(key.code == 0 ? key.scan == 0 || console::scan::is_known(key.scan) : key.scan == 0, "key %d/%d", key.code, key.scan);
  if (size > 0) FUZZ_CHECK(decode_in_pieces(bytes, data[0]) == keys, "the keys depend on how the bytes were read");
  check_resync_after_pause(bytes);
  check_resync_at_once(bytes);
  check_script(data, size);
  return 0;
}
