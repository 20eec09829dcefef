#include "app/command_line.h"

#include <cassert>
#include <cstring>
#include <limits>

#include "platform/machine/sjis.h"

namespace perudan::app {

namespace {

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence starting at text[i], or 0.
std::size_t sequence_length(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4;
  else
    return 0;
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k)
    if (!is_continuation(static_cast<unsigned char>(text[i + k]))) return 0;
  return length;
}

}  // namespace

std::size_t count_characters(std::string_view utf8) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < utf8.size(); ++count) {
    const std::size_t length = sequence_length(utf8, i);
    i += length == 0 ? 1 : length;
  }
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
