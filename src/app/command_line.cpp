#include "app/command_line.h"

#include <cassert>
#include <cstring>
#include <limits>

#include "platform/machine/sjis.h"
#include "platform/machine/utf8.h"

namespace perudan::app {

std::size_t count_characters(std::string_view utf8) {
  std::size_t count = 0;
  for (; !utf8.empty(); ++count) machine::next_code_point(utf8);
  return count;
}

void erase_argument(char* argument) {
  // volatile so that the stores are not dropped as dead: nothing in this
  // process reads the bytes again, but the kernel shows them to others.
  volatile char* p = argument;
  while (*p != '\0') *p++ = kPasswordPlaceholder;
}

ProgramCommandLine::ProgramCommandLine(std::string_view program_name, const std::vector<std::string_view>& arguments,
                                       std::size_t password_length) {
  assert(arguments.size() < std::numeric_limits<std::int16_t>::max() && "too many arguments for a 16-bit argc");
  words_.emplace_back(program_name);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (is_two_argument_mode(arguments.size()) && i == 1)
      words_.emplace_back(password_length, kPasswordPlaceholder);
    else
      words_.push_back(machine::utf8_to_sjis(arguments[i]));
  }
  for (std::string& word : words_) pointers_.push_back(word.data());
  pointers_.push_back(nullptr);
}

}  // namespace perudan::app
