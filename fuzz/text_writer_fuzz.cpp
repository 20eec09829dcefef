// The text writer's fast path for plain runs against its general path:
// from any text plane, any writes leave the same machine (cells, dirty
// cells, cursor, attribute, a sequence cut off between writes).
//
// Input: steps to the end. A step's first byte b: b % 4 == 0 moves the
// cursor (the next two bytes, taken modulo 25 and 80); 1 erases back
// (the next byte, modulo 8, columns); otherwise the next b / 4 bytes (or
// what is left) are one write.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

#include "check.h"
#include "machine_invariants.h"
#include "platform/machine/machine.h"
#include "platform/machine/text_writer.h"

namespace {

using perudan::fuzz::check;
using perudan::machine::Machine;

// What the writer may change; the graphics plane it never touches.
bool same_text_state(const Machine& a, const Machine& b) {
  return a.text_bytes == b.text_bytes && a.text_attributes == b.text_attributes && a.text_kinds == b.text_kinds &&
         a.dirty_cells == b.dirty_cells && a.any_dirty_cell == b.any_dirty_cell &&
         a.cursor_row == b.cursor_row && a.cursor_column == b.cursor_column && a.attribute == b.attribute &&
         a.escape == b.escape && a.escape_length == b.escape_length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto fast = std::make_unique<Machine>();
  auto reference = std::make_unique<Machine>();
  const std::uint8_t* const end = data + size;
  for (const std::uint8_t* p = data; p != end;) {
    const std::uint8_t step = *p++;
    const auto left = static_cast<std::size_t>(end - p);
    if (step % 4 == 0) {
      if (left < 2) break;
      for (Machine* m : {fast.get(), reference.get()}) {
        m->cursor_row = p[0] % perudan::machine::kTextRows;
        m->cursor_column = p[1] % perudan::machine::kTextColumns;
      }
      p += 2;
    } else if (step % 4 == 1) {
      if (left < 1) break;
      perudan::machine::erase_back(*fast, *p % 8);
      perudan::machine::erase_back(*reference, *p % 8);
      ++p;
    } else {
      const std::size_t length = std::min<std::size_t>(step / 4, left);
      const std::string_view bytes(reinterpret_cast<const char*>(p), length);
      perudan::machine::write_text(*fast, bytes);
      perudan::machine::write_text_by_character(*reference, bytes);
      p += length;
    }
    check(same_text_state(*fast, *reference), "the fast path leaves what the general path leaves");
  }
  perudan::fuzz::check_text_plane(*fast);
  return 0;
}
