#include "platform/machine/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace perudan::machine {
namespace {

constexpr char32_t kR = kReplacementCharacter;

std::vector<char32_t> decode(std::string_view in) {
  std::vector<char32_t> out;
  while (!in.empty()) out.push_back(next_code_point(in));
  return out;
}

TEST(Utf8Test, EncodesEachLengthAtItsBounds) {
  const struct {
    char32_t c;
    std::string utf8;
  } cases[] = {
      {0x00, std::string(1, '\0')}, {0x7F, "\x7F"},         {0x80, "\xC2\x80"},         {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},      {0xFFFD, "\xEF\xBF\xBD"}, {0x10000, "\xF0\x90\x80\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_utf8(out, c.c);
    EXPECT_EQ(out, c.utf8) << std::hex << static_cast<unsigned>(c.c);
    EXPECT_EQ(utf8_sequence_length(static_cast<std::uint8_t>(out[0])), out.size());
    EXPECT_EQ(decode(out), std::vector<char32_t>{c.c});
  }
}

// Each malformed stretch is one substitute for its longest well-formed
// prefix; what follows is read afresh.
TEST(Utf8Test, MalformedInputDecodesToSubstitutes) {
  const struct {
    std::string utf8;
    std::vector<char32_t> decoded;
  } cases[] = {
      {"\x80" "a", {kR, 'a'}},                // a stray continuation byte
      {"\xE3\x83", {kR}},                     // cut short
      {"\xE3\x83" "a", {kR, 'a'}},
      {"\xC0\xAF", {kR, kR}},                 // overlong, C0 starts nothing
      {"\xE0\x80\x80", {kR, kR, kR}},         // overlong three-byte form
      {"\xED\xA0\x80", {kR, kR, kR}},         // a surrogate
      {"\xF4\x90\x80\x80", {kR, kR, kR, kR}},  // above U+10FFFF
      {"\xF5\xFF", {kR, kR}},
      {"\xF0\x9F\x98" "\xE3\x81\x82", {kR, 0x3042}},
  };
  for (const auto& c : cases) EXPECT_EQ(decode(c.utf8), c.decoded) << c.utf8;
}

}  // namespace
}  // namespace perudan::machine
