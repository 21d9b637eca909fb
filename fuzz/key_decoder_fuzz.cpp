// The key decoder on any byte stream from the terminal.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/terminal/key_decoder.hpp"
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

// Without a pause, a control key breaks any open sequence and comes through itself.
void check_resync_at_once(std::string_view garbage) {
  KeyDecoder decoder;
  decoder.feed(garbage, Millis{0});
  decoder.feed("\r", Millis{0});
  decoder.feed(probe, Millis{0});
  decoder.settle();
  std::vector<Key> keys = drain(decoder);
  std::vector<Key> expected{{13, 0}};
  expected.insert(expected.end(), probe_keys.begin(), probe_keys.end());
  FUZZ_CHECK(keys.size() >= expected.size() &&
                 std::equal(expected.begin(), expected.end(), keys.end() - static_cast<long>(expected.size())),
             "Enter and the keys after it did not come through after the garbage");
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
  return 0;
}
