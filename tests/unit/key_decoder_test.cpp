#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/render/key_decoder.hpp"

using console::Key;
using console::KeyDecoder;
using Millis = KeyDecoder::Millis;

namespace {

std::vector<Key> drain(KeyDecoder& decoder) {
  std::vector<Key> keys;
  while (auto key = decoder.next()) keys.push_back(*key);
  return keys;
}

// All bytes at once, then long enough a pause for any open sequence to time out.
std::vector<Key> decode(const std::string& bytes) {
  KeyDecoder decoder;
  decoder.feed(bytes, Millis{0});
  decoder.expire(Millis{1000});
  return drain(decoder);
}

std::string show(const std::vector<Key>& keys) {
  std::string text;
  for (const Key& key : keys) text += "{" + std::to_string(key.code) + "," + std::to_string(key.scan) + "}";
  return text;
}

std::string escaped(const std::string& bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    if (c == 0x1B) {
      text += "ESC ";
    } else if (c < 0x20 || c >= 0x7F) {
      text += "\\x" + std::to_string(c) + " ";
    } else {
      text += static_cast<char>(c);
    }
  }
  return text;
}

struct Case {
  std::string bytes;
  std::vector<Key> keys;
};

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(show(decode(c.bytes)), show(c.keys)) << escaped(c.bytes);
}

constexpr Key unknown{0, 0};
constexpr Key up{0, 72}, down{0, 80}, right{0, 77}, left{0, 75}, centre{0, 76};
constexpr Key home{0, 71}, end{0, 79}, page_up{0, 73}, page_down{0, 81}, insert{0, 82}, del{0, 83};
constexpr Key shift_tab{0, 15};
constexpr Key f(int n) { return Key{0, static_cast<std::uint8_t>(n <= 10 ? 58 + n : 122 + n)}; }
constexpr Key ch(char c) { return Key{static_cast<std::uint8_t>(c), 0}; }

TEST(KeyDecoder, ControlAndPrintableBytes) {
  expect_cases({
      {"\r", {ch(13)}},
      {"\n", {ch(13)}},
      {"\x7f", {ch(8)}},
      {"\b", {ch(8)}},
      {"\t", {ch(9)}},
      {"\x01\x1a", {ch(1), ch(26)}},  // Ctrl-A, Ctrl-Z
      {"a Z~", {ch('a'), ch(' '), ch('Z'), ch('~')}},
  });
}

TEST(KeyDecoder, LoneEscapeWaitsFiftyMilliseconds) {
  KeyDecoder decoder;
  decoder.feed("\x1b", Millis{100});
  EXPECT_EQ(decoder.deadline(), Millis{150});
  decoder.expire(Millis{149});
  EXPECT_FALSE(decoder.next().has_value());
  decoder.expire(Millis{150});
  EXPECT_EQ(show(drain(decoder)), show({ch(27)}));
  EXPECT_FALSE(decoder.deadline().has_value());
}

TEST(KeyDecoder, ByteAfterEscapeWithinTimeoutJoinsItAndAfterTimeoutIsItsOwnKey) {
  struct Timed {
    int gap_ms;
    std::string then;
    std::vector<Key> keys;
  } cases[] = {
      {49, "[D", {left}},
      {50, "[D", {ch(27), ch('['), ch('D')}},
      {49, "x", {unknown}},  // Alt-x
      {50, "x", {ch(27), ch('x')}},
      {49, "\r", {unknown}},  // Alt-Enter
      {50, "\r", {ch(27), ch(13)}},
  };
  for (const Timed& c : cases) {
    KeyDecoder decoder;
    decoder.feed("\x1b", Millis{0});
    decoder.feed(c.then, Millis{c.gap_ms});
    decoder.expire(Millis{1000});
    EXPECT_EQ(show(drain(decoder)), show(c.keys)) << c.gap_ms << " ms, " << c.then;
  }
}

// Alt with any key is one key without a character: the answer typed before it stays.
TEST(KeyDecoder, EscapeWithinTheTimeoutMakesAnyKeyOneAltKey) {
  expect_cases({
      {"12\x1b\r18\r", {ch('1'), ch('2'), unknown, ch('1'), ch('8'), ch(13)}},  // Alt-Enter
      {"\x1b\x7f", {unknown}},                                                   // Alt-Backspace
      {"\x1b\b", {unknown}},
      {"\x1b\t", {unknown}},
      {"\x1b\x01", {unknown}},                                // Alt-Ctrl-A
      {"\x1b\xc3\xa7" "1", {unknown, ch('1')}},                // Alt-ç, the whole character
      {"\x1b\xe2\x96\x91" "1", {unknown, ch('1')}},
      {"\x1b\xc3" "1", {unknown, ch('1')}},                    // Alt with a broken character
      {"\x1b\xff" "1", {unknown, ch('1')}},
      {"\x1b\x1b", {ch(27), ch(27)}},                          // Esc twice
      {"\x1b\x1b[A", {ch(27), up}},
  });
}

TEST(KeyDecoder, CursorAndEditingKeysInEveryTerminalsForm) {
  expect_cases({
      {"\x1b[A", {up}},       {"\x1bOA", {up}},        {"\x1b[B", {down}},       {"\x1bOB", {down}},
      {"\x1b[C", {right}},    {"\x1bOC", {right}},     {"\x1b[D", {left}},       {"\x1bOD", {left}},
      {"\x1b[H", {home}},     {"\x1b[1~", {home}},     {"\x1b[7~", {home}},      {"\x1bOH", {home}},
      {"\x1b[F", {end}},      {"\x1b[4~", {end}},      {"\x1b[8~", {end}},       {"\x1bOF", {end}},
      {"\x1b[5~", {page_up}}, {"\x1b[6~", {page_down}}, {"\x1b[2~", {insert}},   {"\x1b[3~", {del}},
  });
}

TEST(KeyDecoder, FunctionKeysInEveryTerminalsForm) {
  expect_cases({
      {"\x1bOP", {f(1)}},    {"\x1b[11~", {f(1)}},  {"\x1b[[A", {f(1)}},
      {"\x1bOQ", {f(2)}},    {"\x1b[12~", {f(2)}},  {"\x1b[[B", {f(2)}},
      {"\x1bOR", {f(3)}},    {"\x1b[13~", {f(3)}},  {"\x1b[[C", {f(3)}},
      {"\x1bOS", {f(4)}},    {"\x1b[14~", {f(4)}},  {"\x1b[[D", {f(4)}},
      {"\x1b[15~", {f(5)}},  {"\x1b[[E", {f(5)}},   {"\x1b[17~", {f(6)}},
      {"\x1b[18~", {f(7)}},  {"\x1b[19~", {f(8)}},  {"\x1b[20~", {f(9)}},
      {"\x1b[21~", {f(10)}}, {"\x1b[23~", {f(11)}}, {"\x1b[24~", {f(12)}},
  });
}

// Shift-Insert, Shift-Delete and Shift-Home as rxvt, xterm and the Linux console send
// them, and rxvt's Ctrl and Ctrl-Shift forms: each one key, the digits typed after it
// kept as keys of their own.
TEST(KeyDecoder, ShiftedEditingKeysOfRxvtXtermAndTheLinuxConsole) {
  const std::string after = "360\r";
  const std::vector<Key> typed{ch('3'), ch('6'), ch('0'), ch(13)};
  struct Variant {
    const char* bytes;
    Key key;
  } variants[] = {
      {"\x1b[2$", insert}, {"\x1b[3$", del}, {"\x1b[7$", home}, {"\x1b[8$", end},  // rxvt Shift
      {"\x1b[2^", insert}, {"\x1b[3^", del}, {"\x1b[7^", home},                    // rxvt Ctrl
      {"\x1b[2@", insert}, {"\x1b[3@", del}, {"\x1b[7@", home},                    // rxvt Ctrl-Shift
      {"\x1b[23$", f(11)}, {"\x1b[11^", f(1)},                                      // rxvt function keys
      {"\x1b[2;2~", insert}, {"\x1b[3;2~", del}, {"\x1b[1;2H", home},              // xterm
      {"\x1b[2~", insert}, {"\x1b[3~", del}, {"\x1b[1~", home},                    // Linux console
      {"\x1b[a", up}, {"\x1b[b", down}, {"\x1b[c", right}, {"\x1b[d", left},      // rxvt Shift-arrows
      {"\x1bOa", up}, {"\x1bOd", left},                                             // rxvt Ctrl-arrows
      {"\x1b[E", centre}, {"\x1bOE", centre}, {"\x1b[G", centre}, {"\x1b[Z", shift_tab},
  };
  for (const Variant& v : variants) {
    std::vector<Key> keys{v.key};
    keys.insert(keys.end(), typed.begin(), typed.end());
    EXPECT_EQ(show(decode(v.bytes + after)), show(keys)) << escaped(v.bytes);
  }
  // Typed together, as a paste or a busy program sees them.
  expect_cases({{"\x1b[2$\x1b[3$\x1b[7$" + after, {insert, del, home, ch('3'), ch('6'), ch('0'), ch(13)}}});
}

// A control sequence has the shape parameters, intermediates, final; outside rxvt's
// plain-number case `$` is an intermediate.
TEST(KeyDecoder, ControlSequencesFollowTheirStandardShape) {
  expect_cases({
      {"\x1b[2 ~a", {unknown, ch('a')}},       // an intermediate: no key of ours
      {"\x1b[2;5$~a", {unknown, ch('a')}},     // `$` after a modifier is an intermediate
      {"\x1b[$~a", {unknown, ch('a')}},
      {"\x1b[ 3~", {unknown, ch('3'), ch('~')}},  // a parameter after an intermediate breaks it
  });
}

TEST(KeyDecoder, ModifiersStillGiveTheKey) {
  expect_cases({
      {"\x9b" "1;5D", {left}},  // 8-bit CSI
      {"\x1b[1;5D", {left}},
      {"\x1b[1;2A", {up}},
      {"\x1b[3;5~", {del}},
      {"\x1b[15;2~", {f(5)}},
      {"\x1b[1;5P", {f(1)}},
      {"\x1bO5C", {right}},
  });
}

TEST(KeyDecoder, AltCombinationsGiveCodeZero) {
  expect_cases({
      {"\x1bx", {unknown}},
      {"\x1b" "1", {unknown}},
      {"\x1b[", {unknown}},  // Alt-[ once the timeout shows nothing follows
      {"\x1bO", {unknown}},  // Alt-O
      {"\x1bxy", {unknown, ch('y')}},
  });
}

// What the terminal sends of its own accord leaves the keys around it as they were:
// no key of its own and no byte typed.
TEST(KeyDecoder, RepliesReportsAndPasteMarkersGiveNoKey) {
  const std::vector<Key> around{ch('1'), ch('2'), ch('3')};
  const char* replies[] = {
      "\x1b]11;rgb:0000/0000/0000\x1b\\",  // OSC colour reply, ST
      "\x1b]11;rgb:0000/0000/0000\x07",     // the same, BEL
      "\x1b]2;t\xc3\xadtulo\x07",            // UTF-8 in the body
      "\x1bP1$r0m\x1b\\",                   // DCS
      "\x1bP>|xterm(388)\x1b\\",
      "\x1b_Gi=1;OK\x1b\\",                 // APC
      "\x1b^note\x1b\\",                    // PM
      "\x1bXstart\x1b\\",                   // SOS
      "\x9d" "11;rgb:0/0/0\x9c",             // 8-bit OSC and ST
      "\x90" "1$r0m\x9c",                    // 8-bit DCS
      "\xc2\x9d" "11;rgb:0/0/0\xc2\x9c",     // the same as UTF-8
      "\x9b?62;22c",                          // 8-bit CSI device attributes
      "\xc2\x9b?62;22c",
      "\x1b[?62;22c",                         // device attributes
      "\x1b[>41;388;0c",
      "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c",  // xterm's, past the parameter bound
      "\x9b?64;1;2;6;9;15;16;17;18;21;22;28c",
      "\x1b[>0;95;0;1;2;3;4;5;6;7;8;9;10;11;12c",
      "\x1b[2;1;1;112;112;1;0x",                // terminal parameters, 18 bytes and no marker
      "\x1b[0n",                              // status report
      "\x1b[24;80R",                          // cursor position
      "\x1b[?2004;1$y",                       // mode reports
      "\x1b[4;2$y",
      "\x1b[8;25;80t",                        // window size
      "\x1b[I", "\x1b[O",                     // focus in and out
      "\x1b[<0;3;4M", "\x1b[<0;3;4m",         // SGR mouse
      "\x1b[M !!", "\x1b[M\xff\xc3\x80",      // X10 mouse, any three bytes of 32 or more
      "\x1b[32;3;4M",                         // urxvt mouse
      "\x1b[200~", "\x1b[201~",               // paste markers
  };
  for (const char* reply : replies) {
    EXPECT_EQ(show(decode(std::string("12") + reply + "3")), show(around)) << escaped(reply);
  }
  // Pasted text is typed text.
  expect_cases({{"\x1b[200~12\r18\r\x1b[201~", {ch('1'), ch('2'), ch(13), ch('1'), ch('8'), ch(13)}}});
}

// A reply cut short is one unknown key, like a key sequence cut short, and what cut it
// comes through; an introducer alone is Alt with its letter.
TEST(KeyDecoder, RepliesCutShortGiveOneCodeZeroKeyAndResync) {
  expect_cases({
      {"\x1b]11;rgb\r", {unknown, ch(13)}},
      {"\x1bP1$r\x1b[A", {unknown, up}},
      {"\x1b]11;rgb", {unknown}},
      {"\x1b]11;rgb\x1b", {unknown, ch(27)}},
      {"\x1bP", {unknown}},  // Alt-P
      {"\x1b]", {unknown}},
      {"\x1b[M!\r", {unknown, ch(13)}},
      {"\x1b[M", {unknown}},
  });
}

// A terminal left with the keypad in application mode: its keys are their characters.
TEST(KeyDecoder, KeypadInApplicationModeGivesItsCharacters) {
  expect_cases({
      {"\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt", {ch('0'), ch('1'), ch('2'), ch('3'), ch('4')}},
      {"\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy", {ch('5'), ch('6'), ch('7'), ch('8'), ch('9')}},
      {"\x1bOn\x1bOk\x1bOm\x1bOj\x1bOo", {ch('.'), ch('+'), ch('-'), ch('*'), ch('/')}},
      {"\x1bOM", {ch(13)}},
      {"\x8fq", {ch('1')}},  // 8-bit SS3
  });
}

TEST(KeyDecoder, Utf8CharacterIsOneKeyWithItsCodePageCode) {
  expect_cases({
      {"\xc3\xa7", {ch(static_cast<char>(135))}},      // ç
      {"\xe2\x96\x91", {ch(static_cast<char>(176))}},  // ░
      {"\xe2\x89\xa1", {ch(static_cast<char>(240))}},  // ≡
      {"\xe2\x82\xac", {unknown}},                     // € has no code here
      {"\xf0\x9f\x98\x80", {unknown}},                 // an emoji, four bytes
      {"a\xc3\xa7" "b", {ch('a'), ch(static_cast<char>(135)), ch('b')}},
  });
}

TEST(KeyDecoder, UnknownAndBrokenSequencesGiveOneCodeZeroKeyAndResync) {
  expect_cases({
      {"\x1b[99~a", {unknown, ch('a')}},        // complete but unknown
      {"\x1b[[Za", {unknown, ch('a')}},
      {"\x1bOza", {unknown, ch('a')}},
      {"\x1b[12\r", {unknown, ch(13)}},         // cut by a control byte
      {"\x1b[1\x1b[A", {unknown, up}},          // cut by the next sequence
      {"\x1b[1;5", {unknown}},                  // cut by the timeout
      {"\x1b[" + std::string(200, '1') + "~a", {unknown, ch('a')}},  // far too long
      {"\x1b[" + std::string(200, '1') + "\r", {unknown, ch(13)}},
  });
}

TEST(KeyDecoder, IllFormedUtf8GivesOneCodeZeroKeyAndResyncs) {
  expect_cases({
      {"\x80\x80\x80" "a", {unknown, ch('a')}},  // stray continuation bytes
      {"\xc3" "a", {unknown, ch('a')}},          // truncated by an ASCII byte
      {"\xe2\x96" "\xc3\xa7", {unknown, ch(static_cast<char>(135))}},
      {"\xc0\xaf" "a", {unknown, ch('a')}},      // overlong '/'
      {"\xe0\x80\x80" "a", {unknown, ch('a')}},  // overlong NUL
      {"\xed\xa0\x80" "a", {unknown, ch('a')}},  // a surrogate
      {"\xf4\x90\x80\x80" "a", {unknown, ch('a')}},  // past U+10FFFF
      {"\xff" "a", {unknown, ch('a')}},
      {"\xe2\x96", {unknown}},                   // cut by the timeout
  });
}

TEST(KeyDecoder, SequenceSplitOverReadsCompletesWhileBytesKeepComing) {
  KeyDecoder decoder;
  decoder.feed("\x1b[", Millis{0});
  decoder.feed("1", Millis{40});
  EXPECT_EQ(decoder.deadline(), Millis{90});
  decoder.feed("5~", Millis{80});
  EXPECT_EQ(show(drain(decoder)), show({f(5)}));
}

TEST(KeyDecoder, TypeAheadKeepsItsOrder) {
  expect_cases({{"12\x1b[D3\r\x1bOP\x7f", {ch('1'), ch('2'), left, ch('3'), ch(13), f(1), ch(8)}}});
}

TEST(KeyDecoder, ClearDropsKeysAndTheOpenSequence) {
  KeyDecoder decoder;
  decoder.feed("ab\x1b[1", Millis{0});
  decoder.clear();
  EXPECT_FALSE(decoder.deadline().has_value());
  decoder.feed("A", Millis{10});
  EXPECT_EQ(show(drain(decoder)), show({ch('A')}));
}

}  // namespace
