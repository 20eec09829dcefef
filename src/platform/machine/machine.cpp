#include "platform/machine/machine.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace perudan::machine {

namespace {

using Word = std::uint64_t;
constexpr int kWordBytes = sizeof(Word);

Word load_word(const void* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Of a word that differs from the filled one (difference != 0), the offset
// of the first differing byte in memory, or of the last.
int first_byte_set(Word difference) {
  if constexpr (std::endian::native == std::endian::little) return std::countr_zero(difference) / 8;
  return std::countl_zero(difference) / 8;
}
int last_byte_set(Word difference) {
  if constexpr (std::endian::native == std::endian::little) return kWordBytes - 1 - std::countl_zero(difference) / 8;
  return kWordBytes - 1 - std::countr_zero(difference) / 8;
}

// The first column of row[from..to] that is not `colour`, or to + 1; a
// word at a time, since a fill crosses runs of hundreds of equal pixels.
int first_differing(const std::uint8_t* row, int from, int to, std::uint8_t colour) {
  const Word filled = Word{colour} * 0x0101010101010101u;
  for (; from + kWordBytes - 1 <= to; from += kWordBytes)
    if (const Word difference = load_word(row + from) ^ filled) return from + first_byte_set(difference);
  while (from <= to && row[from] == colour) ++from;
  return from;
}

// The last column of row[from..to] that is not `colour`; one must exist.
int last_differing(const std::uint8_t* row, int from, int to, std::uint8_t colour) {
  const Word filled = Word{colour} * 0x0101010101010101u;
  for (; to - kWordBytes + 1 >= from; to -= kWordBytes)
    if (const Word difference = load_word(row + to - kWordBytes + 1) ^ filled)
      return to - kWordBytes + 1 + last_byte_set(difference);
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

void DirtyRect::add_all() { *this = DirtyRect{0, 0, kScreenWidth - 1, kScreenHeight - 1}; }

void Machine::set_run(int x0, int x1, int y, std::uint8_t colour_index) {
  assert(x0 >= 0 && x0 <= x1 && x1 < kScreenWidth && y >= 0 && y < kScreenHeight && "run off the plane");
  const auto [first, last] = repaint(&pixel(0, y), x0, x1, colour_index);
  if (first > last) return;
  dirty_pixels.add(first, y);
  dirty_pixels.add(last, y);
  drawn.add(first, last, y);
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
  // Eight cells compared at a time, in each of the three arrays; only the
  // cells of a group that differs are set (set_cell skips equal ones).
  static_assert(kTextColumns * kTextRows % kWordBytes == 0, "whole words of cells");
  const Word bytes = Word{value.byte} * 0x0101010101010101u;
  const Word attributes = Word{static_cast<std::uint8_t>(value.attribute)} * 0x0101010101010101u;
  const Word kinds = Word{static_cast<std::uint8_t>(value.kind)} * 0x0101010101010101u;
  for (int i = 0; i < kTextColumns * kTextRows; i += kWordBytes) {
    if (load_word(&text_bytes[i]) == bytes && load_word(&text_attributes[i]) == attributes &&
        load_word(&text_kinds[i]) == kinds)
      continue;
    for (int j = i; j < i + kWordBytes; ++j) set_cell(j / kTextColumns, j % kTextColumns, value);
  }
}

void Machine::clear_dirty() {
  dirty_pixels = DirtyRect{};
  dirty_cells.fill(false);
  any_dirty_cell = false;
}

}  // namespace perudan::machine
