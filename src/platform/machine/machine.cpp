#include "platform/machine/machine.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace perudan::machine {

namespace {

using Word = std::uint64_t;
constexpr int kWordBytes = sizeof(Word);

Word load_word(const std::uint8_t* p) {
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

}  // namespace

void DirtyRect::add_all() { *this = DirtyRect{0, 0, kScreenWidth - 1, kScreenHeight - 1}; }

void Machine::set_run(int x0, int x1, int y, std::uint8_t colour_index) {
  assert(x0 >= 0 && x0 <= x1 && x1 < kScreenWidth && y >= 0 && y < kScreenHeight && "run off the plane");
  std::uint8_t* const row = &pixel(0, y);
  const int first = first_differing(row, x0, x1, colour_index);
  if (first > x1) return;
  const int last = last_differing(row, first, x1, colour_index);
  std::fill(row + first, row + last + 1, colour_index);
  dirty_pixels.add(first, y);
  dirty_pixels.add(last, y);
  drawn.add(first, last, y);
}

void Machine::fill_pixels(std::uint8_t colour_index) {
  // With the colour of the last fill, only the drawn spans can differ.
  const bool same_backdrop = colour_index == drawn.backdrop;
  for (int y = 0; y < kScreenHeight; ++y) {
    if (same_backdrop && drawn.from[y] > drawn.to[y]) continue;
    set_run(same_backdrop ? drawn.from[y] : 0, same_backdrop ? drawn.to[y] : kScreenWidth - 1, y, colour_index);
  }
  drawn.clear();
  drawn.backdrop = colour_index;
}

void Machine::fill_cells(TextCell value) {
  // A row already filled is skipped by one comparison of its bytes.
  static_assert(std::has_unique_object_representations_v<TextCell>, "cells compared as bytes");
  std::array<TextCell, kTextColumns> filled_row;
  filled_row.fill(value);
  for (int row = 0; row < kTextRows; ++row) {
    if (std::memcmp(&cell(row, 0), filled_row.data(), sizeof filled_row) == 0) continue;
    for (int column = 0; column < kTextColumns; ++column) set_cell(row, column, value);
  }
}

void Machine::mark_all_dirty() {
  dirty_pixels.add_all();
  dirty_cells.fill(true);
  any_dirty_cell = true;
}

void Machine::clear_dirty() {
  dirty_pixels = DirtyRect{};
  dirty_cells.fill(false);
  any_dirty_cell = false;
}

}  // namespace perudan::machine
