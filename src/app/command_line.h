// The program's own command line: its arguments in Shift-JIS, as the old
// machine's process frame delivered them, with the password kept out of
// both the program's memory and the process's visible command line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace perudan::app {

// Stands in for each character of the password in the program's argv.
inline constexpr char kPasswordPlaceholder = '*';

// Characters (code points) of a UTF-8 word; each malformed stretch counts
// as one character, as the Shift-JIS conversion substitutes one mark for it.
std::size_t count_characters(std::string_view utf8);

// Overwrites the bytes of a real argv string in place, so that
// /proc/self/cmdline (and ps) no longer show them; the length stays.
void erase_argument(char* argument);

// argc and argv for the program's main: argv[0] is the program name, then
// the arguments converted from UTF-8 to Shift-JIS, then a null pointer.
class ProgramCommandLine {
 public:
  // When there are exactly two arguments (the user ID and the password),
  // the second is given as password_length placeholder characters and
  // arguments[1] is ignored, so the program never holds the password.
  ProgramCommandLine(std::string_view program_name, const std::vector<std::string_view>& arguments,
                     std::size_t password_length);

  std::int16_t argc() const { return static_cast<std::int16_t>(words_.size()); }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

// Exactly two program arguments select the two-argument mode, in which
// the second is the password.
inline bool is_two_argument_mode(std::size_t argument_count) { return argument_count == 2; }

}  // namespace perudan::app
