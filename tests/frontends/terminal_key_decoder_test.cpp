#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "frontends/terminal/key_decoder.h"

namespace perudan::frontends {
namespace {

struct KeyCase {
  const char* name;
  // Listings and failures show the case by its name, not its bytes.
  friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
  std::string bytes;
  bool then_timeout;  // no further byte within the escape timeout
  std::string keys;
};

// Shift-JIS of ア, あ, half-width ｱ, and the substitute mark 〓.
const std::string kKatakanaA = "\x83\x41";
const std::string kHiraganaA = "\x82\xA0";
const std::string kHalfWidthA = "\xB1";
const std::string kSubstitute = "\x81\xAC";

const KeyCase kKeyCases[] = {
    {"PlainKeys", "a1+- ", false, "a1+- "},
    {"Return", "\r", false, "\r"},
    {"LineFeedIsReturn", "\n\n", false, "\r\r"},
    {"CrLfIsOneReturn", "\r\n", false, "\r"},
    {"BackspaceAndDel", std::string("\x7f\b"), false, "\b\b"},
    {"Delete", "\x1b[3~", false, "\b"},
    {"DeleteWithModifier", "\x1b[3;5~", false, "\b"},
    {"BreakKey", "\x03", false, "\x03"},
    {"ArrowsDropped", "\x1b[A\x1b[B\x1b[C\x1b[D", false, ""},
    {"ApplicationArrowsDropped", "\x1bOA\x1bOD", false, ""},
    {"FunctionKeysDropped", "\x1bOP\x1b[15~\x1b[21~\x1b[1;5P", false, ""},
    {"HostKeysGiveNoKeys", "\x1b[18~\x1b[19~\x1b[20~\x1b[24~\x1b[24;2~x", false, "x"},
    {"LinuxConsoleFunctionKeyDropped", "\x1b[[A", false, ""},
    {"TerminalReportDropped", "\x1b[?1;2c\x1b[12;40R", false, ""},
    // A late answer to the kitty graphics query, between two keys.
    {"ApcAnswerDropped", "a\x1b_Gi=31;OK\x1b\\b", false, "ab"},
    {"BreakCutsApc", "\x1b_Gi=31\x03", false, "\x03"},
    {"KeyAfterArrow", "\x1b[Bx", false, "x"},
    {"KeypadPlusMinusEnter", "\x1bOk\x1bOm\x1bOM", false, "+-\r"},
    {"KeypadDigits", "\x1bOp\x1bOy\x1bOn", false, "09."},
    {"LoneEscapeWaits", "\x1b", false, ""},
    {"LoneEscapeAfterTimeout", "\x1b", true, "\x1b"},
    {"TwoEscapes", "\x1b\x1b", true, "\x1b\x1b"},
    {"EscapeThenFastReturn", "\x1b\r", false, "\x1b\r"},
    {"AltLetterDropped", "\x1b" "a", false, ""},
    {"UnfinishedSequenceDroppedOnTimeout", "\x1b[", true, ""},
    {"LateXtversionDropped", "\x1bP>|kitty(0.26.5)\x1b\\1", false, "1"},
    {"LateOscAnswerDropped", "\x1b]11;rgb:0000/0000/0000\x07" "2", false, "2"},
    {"BreakCutsSequence", "\x1b[12\x03", false, "\x03"},
    {"Utf8Katakana", "\xe3\x82\xa2", false, kKatakanaA},
    {"Utf8Hiragana", "\xe3\x81\x82", false, kHiraganaA},
    {"Utf8HalfWidth", "\xef\xbd\xb1", false, kHalfWidthA},
    {"Utf8OutsideShiftJis", "\xf0\x9f\x98\x80", false, kSubstitute},
    {"Utf8CutShort", "\xe3\x82" "a", false, kSubstitute + "a"},
    {"Utf8CutShortByTimeout", "\xe3", true, kSubstitute},
    {"StrayContinuationByte", "\x80", false, kSubstitute},
};

class KeyDecoderTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyDecoderTest, DecodesKeys) {
  const KeyCase& c = GetParam();
  KeyDecoder decoder;
  std::string keys;
  for (unsigned char byte : c.bytes) decoder.feed(byte, &keys);
  if (c.then_timeout) decoder.timeout(&keys);
  EXPECT_EQ(keys, c.keys);
  EXPECT_EQ(decoder.waiting(), !c.then_timeout && c.bytes == "\x1b");
}

TEST(KeyDecoder, TellsTheHostKeysApart) {
  KeyDecoder decoder;
  std::string keys;
  // F9, F12, Shift+F12, F8, F7, then F10 (no host key), Delete and a
  // number that only begins like F9's.
  for (unsigned char byte : std::string("\x1b[20~\x1b[24~\x1b[24;2~\x1b[19~\x1b[18~\x1b[21~\x1b[3~\x1b[200~"))
    decoder.feed(byte, &keys);
  EXPECT_EQ(decoder.take_host_keys(), (std::vector<HostKey>{HostKey::kFastForward, HostKey::kScreenshot,
                                                            HostKey::kScreenshot, HostKey::kPause, HostKey::kStep}));
  EXPECT_EQ(keys, "\b");
  EXPECT_TRUE(decoder.take_host_keys().empty());
}

// While the terminal's answers may still come, held bytes wait the long
// time-out: an answer split in transit is consumed whole, not typed; the
// device attributes end the wait, and so does its time-out.
TEST(KeyDecoder, HoldsAnAnswerSplitInTransit) {
  KeyDecoder decoder;
  EXPECT_EQ(decoder.timeout_ms(), KeyDecoder::kEscapeTimeoutMs);
  decoder.expect_reply();
  EXPECT_EQ(decoder.timeout_ms(), KeyDecoder::kReplyTimeoutMs);
  std::string keys;
  for (unsigned char byte : std::string("\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t")) decoder.feed(byte, &keys);
  EXPECT_EQ(decoder.timeout_ms(), KeyDecoder::kReplyTimeoutMs);
  for (unsigned char byte : std::string("\x1b[?62;4cx\x1b")) decoder.feed(byte, &keys);
  EXPECT_EQ(decoder.timeout_ms(), KeyDecoder::kEscapeTimeoutMs);  // the last answer came
  decoder.timeout(&keys);
  EXPECT_EQ(keys, "x\x1b");

  KeyDecoder silent;
  silent.expect_reply();
  silent.feed(0x1b, &keys);
  silent.timeout(&keys);  // a second: the ESC key after all, and no more waiting
  EXPECT_EQ(silent.timeout_ms(), KeyDecoder::kEscapeTimeoutMs);
}

// An answer cut short by a time-out (split in transit, or late after its
// wait): its rest is known by its form and dropped with its end; what
// turns out to be no such rest is typed after all.
struct RestCase {
  const char* name;
  friend void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }
  std::string before, after;  // a pause between them
  bool then_timeout;          // another pause at the end
  std::string keys;
};

const RestCase kRestCases[] = {
    {"DeviceAttributes", "\x1b[?62", "2;4cx", false, "x"},
    {"CellSize", "\x1b[6;1", "7;8t5", false, "5"},
    {"KittyAnswer", "\x1b_Gi=31;", "OK\x1b\\a", false, "a"},
    {"OscEndedByBell", "\x1b]11;rgb:0/0", "/0\x07" "b", false, "b"},
    {"KeysAfterAll", "\x1b[1;", "5\r", false, "5\r"},
    {"RestNeverEnds", "\x1b[6;1", "7", true, "7"},
    {"BreakAfterCutString", "\x1b_Gi=3", "1\x03", false, "1\x03"},
    {"EscapeAfterCutString", "\x1b_Gi", "=3\x1b", true, "=3\x1b"},
    {"Utf8AfterCutString", "\x1b_G", "\xe3\x82\xa2", true, kKatakanaA},
};

class KeyDecoderRestTest : public ::testing::TestWithParam<RestCase> {};

TEST_P(KeyDecoderRestTest, DropsTheRestOfACutAnswer) {
  const RestCase& c = GetParam();
  KeyDecoder decoder;
  std::string keys;
  for (unsigned char byte : c.before) decoder.feed(byte, &keys);
  decoder.timeout(&keys);
  EXPECT_EQ(decoder.timeout_ms(), KeyDecoder::kAnswerRestMs);
  for (unsigned char byte : c.after) decoder.feed(byte, &keys);
  if (c.then_timeout) decoder.timeout(&keys);
  EXPECT_EQ(keys, c.keys);
  EXPECT_FALSE(decoder.waiting());
}

INSTANTIATE_TEST_SUITE_P(Rests, KeyDecoderRestTest, ::testing::ValuesIn(kRestCases),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Keys, KeyDecoderTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace perudan::frontends
