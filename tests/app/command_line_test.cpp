/*
 * Checks how the program's argv is rebuilt from UTF-8 arguments: exactly two become the user name
 * in Shift-JIS and a row of asterisks, while other counts are passed on converted to Shift-JIS.
 * One helper lists the words of a command line and checks the terminating null pointer. The
 * remaining tests cover counting characters and wiping an argument.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace perudan::app {
namespace {

std::vector<std::string> words_of(ProgramCommandLine& command_line) {
  std::vector<std::string> words;
  for (int i = 0; i < command_line.argc(); ++i) words.emplace_back(command_line.argv()[i]);
  EXPECT_EQ(command_line.argv()[command_line.argc()], nullptr);
  return words;
}

TEST(CommandLine, CountsCodePoints) {
  const struct {
    std::string_view utf8;
    std::size_t characters;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"パスワード", 5},
      {"a\xC3\xA9z", 3},        // é, two bytes
      {"\xF0\x9F\x98\x80", 1},  // an emoji, four bytes
      {"\xFF\xFE", 2},          // bytes that start nothing
      {"\xE3\x83", 1},          // a truncated sequence: one substitute, as for the user ID
      {"\x80"
       "a",
       2},  // a stray continuation byte
  };
  for (const auto& c : cases) EXPECT_EQ(count_characters(c.utf8), c.characters) << c.utf8;
}

TEST(CommandLine, TwoArgumentsHideThePassword) {
  // The password's text is not even passed; only its length reaches here.
  ProgramCommandLine command_line("perudan", {"ユーザ", "unused"}, 5);
  EXPECT_EQ(command_line.argc(), 3);
  // The length passed decides the asterisks: 5 gives five of them, though "unused" has six
  // letters.
  EXPECT_EQ(words_of(command_line), (std::vector<std::string>{"perudan", "\x83\x86\x81\x5B\x83\x55", "*****"}));

  ProgramCommandLine empty_password("perudan", {"u", ""}, 0);
  EXPECT_EQ(words_of(empty_password), (std::vector<std::string>{"perudan", "u", ""}));
}

TEST(CommandLine, OtherCountsPassEveryArgumentInShiftJis) {
  const std::vector<std::vector<std::string_view>> cases = {{}, {"ペルダン"}, {"a", "b", "c"}};
  for (const auto& arguments : cases) {
    // The length 99 must leave no trace here, as it matters only with exactly two arguments.
    ProgramCommandLine command_line("perudan", arguments, 99);
    std::vector<std::string> expected = {"perudan"};
    if (arguments.size() == 1) expected.push_back("\x83\x79\x83\x8B\x83\x5F\x83\x93");
    if (arguments.size() == 3) expected.insert(expected.end(), {"a", "b", "c"});
    EXPECT_EQ(words_of(command_line), expected);
  }
}

TEST(CommandLine, EraseOverwritesInPlaceKeepingTheLength) {
  char memory[] = "pw\xE3\x81\x82\0next";
  erase_argument(memory);
  // Bytes are counted, not characters: two letters and the three bytes of one kana give five
  // asterisks, and the text after the terminator stays. The 10 is 5 + 1 + 4.
  EXPECT_EQ(std::string(memory, sizeof memory - 1), std::string("*****\0next", 10));
}

}  // namespace
}  // namespace perudan::app
