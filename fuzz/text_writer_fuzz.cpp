// The text writer's word-at-a-time store of a run of characters against
// writing the same bytes: from any text plane, the same machine (cells,
// dirty cells, cursor, attribute, a sequence left pending).
//
// Input: steps to the end. A step's first byte b: b % 4 == 0 moves the
// cursor (the next two bytes, taken modulo 25 and 80); 1 erases back
// (the next byte, modulo 8, columns); 2 writes the next b / 4 bytes (or
// what is left) on both; 3 writes them as a run of characters (ESC, "\n"
// and "\r" taken as '.') on one and as text on the other.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "check.h"
#include "machine_invariants.h"
#include "platform/machine/machine.h"
#include "platform/machine/text_writer.h"
#include "text_state.h"

namespace {

using perudan::fuzz::check;
using perudan::machine::Machine;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto run = std::make_unique<Machine>();
  auto reference = std::make_unique<Machine>();
  const std::uint8_t* const end = data + size;
  for (const std::uint8_t* p = data; p != end;) {
    const std::uint8_t step = *p++;
    const auto left = static_cast<std::size_t>(end - p);
    if (step % 4 == 0) {
      if (left < 2) break;
      perudan::fuzz::place_cursors(p, *run, *reference);
      p += 2;
    } else if (step % 4 == 1) {
      if (left < 1) break;
      perudan::machine::erase_back(*run, *p % 8);
      perudan::machine::erase_back(*reference, *p % 8);
      ++p;
    } else {
      const std::size_t length = std::min<std::size_t>(step / 4, left);
      std::string bytes(reinterpret_cast<const char*>(p), length);
      p += length;
      if (step % 4 == 3) {
        std::replace_if(bytes.begin(), bytes.end(), [](char c) { return c == '\x1b' || c == '\n' || c == '\r'; }, '.');
        std::vector<perudan::machine::CellKind> kinds(bytes.size());
        perudan::machine::character_kinds(bytes, kinds.data());
        if (!perudan::machine::write_characters(*run, bytes, kinds.data())) {
          check(run->escape_length != 0 || run->cursor_column + static_cast<int>(bytes.size()) > perudan::machine::kTextColumns,
                "a run is refused only while a sequence is pending or past the row's end");
          perudan::machine::write_text(*run, bytes);
        }
      } else {
        perudan::machine::write_text(*run, bytes);
      }
      perudan::machine::write_text(*reference, bytes);
    }
    check(perudan::fuzz::same_text_state(*run, *reference), "a run of characters leaves what its bytes leave");
  }
  perudan::fuzz::check_text_plane(*run);
  return 0;
}
