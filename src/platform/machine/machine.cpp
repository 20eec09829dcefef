#include "platform/machine/machine.h"

#include <algorithm>
#include <utility>

#include "platform/machine/words.h"

namespace perudan::machine {

namespace {

// The first column of row[from..to] that is not `colour`, or to + 1; a
// word at a time, since a fill crosses runs of hundreds of equal pixels.
int first_differing(const std::uint8_t* row, int from, int to, std::uint8_t colour) {
  const Word filled = Word{colour} * kEveryByte;
  for (; from + kWordBytes - 1 <= to; from += kWordBytes)
    if (const Word difference = load_word(row + from) ^ filled) return from + first_nonzero_byte(difference);
  while (from <= to && row[from] == colour) ++from;
  return from;
}

// The last column of row[from..to] that is not `colour`; one must exist.
int last_differing(const std::uint8_t* row, int from, int to, std::uint8_t colour) {
  const Word filled = Word{colour} * kEveryByte;
  for (; to - kWordBytes + 1 >= from; to -= kWordBytes)
    if (const Word difference = load_word(row + to - kWordBytes + 1) ^ filled)
      return to - kWordBytes + 1 + last_nonzero_byte(difference);
  while (row[to] == colour) --to;
  return to;
}

// Columns x0 to x1 of a row to one colour. Returns the first and the last
// that changed (first > last: none). The ends of a span are mostly drawn
// pixels, so the searches usually stop at once.
std::pair<int, int> repaint(std::uint8_t* row, int x0, int x1, std::uint8_t colour) {
  const int first = row[x0] != colour ? x0 : first_differing(row, x0, x1, colour);
  if (first > x1) return {first, x1};
  const int last = row[x1] != colour ? x1 : last_differing(row, first, x1, colour);
  std::fill(row + first, row + last + 1, colour);
  return {first, last};
}

}  // namespace

std::uint64_t last_text_version = 0;

void DirtyRect::add_all() { *this = DirtyRect{0, 0, kScreenWidth - 1, kScreenHeight - 1}; }

void Machine::set_run(int x0, int x1, int y, std::uint8_t colour_index) {
  assert(x0 >= 0 && x0 <= x1 && x1 < kScreenWidth && y >= 0 && y < kScreenHeight && "run off the plane");
  const int length = x1 - x0 + 1;
  if (length <= kWordBytes && y * kScreenWidth + x0 + kWordBytes <= kScreenWidth * kScreenHeight)
    return set_masked_word(x0, y, first_bytes(length), colour_index);
  const auto [first, last] = repaint(&pixel(0, y), x0, x1, colour_index);
  if (first > last) return;
  dirty_pixels.add(first, y);
  dirty_pixels.add(last, y);
  drawn.add(first, last, y);
}

void Machine::set_masked_rows(int x, int y, int width, int rows, const Word* masks, std::uint8_t colour_index) {
  assert(x >= 0 && width <= kWordBytes && x + width <= kScreenWidth && y >= 0 && rows >= 1 &&
         (y + rows - 1) * kScreenWidth + x + kWordBytes <= kScreenWidth * kScreenHeight && "shape off the plane");
  for (int row = 0; row < rows; ++row) set_masked_word(x, y + row, masks[row], colour_index);
}

void Machine::fill_pixels(std::uint8_t colour_index) {
  // With the colour of the last fill, only the drawn spans can differ.
  const bool same_backdrop = colour_index == drawn.backdrop;
  for (int y = 0; y < kScreenHeight; ++y) {
    if (same_backdrop && drawn.from[y] > drawn.to[y]) continue;
    const auto [first, last] = repaint(&pixel(0, y), same_backdrop ? drawn.from[y] : 0,
                                       same_backdrop ? drawn.to[y] : kScreenWidth - 1, colour_index);
    if (first > last) continue;
    dirty_pixels.add(first, y);
    dirty_pixels.add(last, y);
  }
  drawn.clear();
  drawn.backdrop = colour_index;
}

void Machine::fill_cells(TextCell value) {
  // Eight cells at a time, in each of the three arrays.
  static_assert(kTextColumns * kTextRows % kWordBytes == 0, "whole words of cells");
  const Word bytes = Word{value.byte} * kEveryByte;
  const Word attributes = Word{static_cast<std::uint8_t>(value.attribute)} * kEveryByte;
  const Word kinds = Word{static_cast<std::uint8_t>(value.kind)} * kEveryByte;
  bool any_changed = false;
  for (int i = 0; i < kTextColumns * kTextRows; i += kWordBytes) {
    Word changed = (load_word(&text_bytes[i]) ^ bytes) | (load_word(&text_attributes[i]) ^ attributes) |
                   (load_word(&text_kinds[i]) ^ kinds);
    if (changed == 0) continue;
    store_word(&text_bytes[i], bytes);
    store_word(&text_attributes[i], attributes);
    store_word(&text_kinds[i], kinds);
    mark_changed_cells(i, changed);
    any_changed = true;
  }
  if (any_changed) new_text_version();
}

void Machine::clear_dirty() {
  dirty_pixels = DirtyRect{};
  dirty_cells.fill(false);
  any_dirty_cell = false;
}

}  // namespace perudan::machine
