#include "platform/machine/machine.h"

#include <algorithm>
#include <tuple>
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

void DirtyRect::add_all() { *this = DirtyRect{0, 0, kScreenWidth - 1, kScreenHeight - 1}; }

void Machine::set_run(int x0, int x1, int y, std::uint8_t colour_index) {
  assert(x0 >= 0 && x0 <= x1 && x1 < kScreenWidth && y >= 0 && y < kScreenHeight && "run off the plane");
  std::uint8_t* const row = &pixel(0, y);
  const int length = x1 - x0 + 1;
  int first, last;
  if (length <= kWordBytes && y * kScreenWidth + x0 + kWordBytes <= kScreenWidth * kScreenHeight) {
    // A ball's row: one word, most often unchanged (the balls of a Slow
    // flight overlap).
    const Word old_pixels = load_word(row + x0), run = first_bytes(length);
    const Word changed = (old_pixels ^ colour_index * kEveryByte) & run;
    if (changed == 0) return;
    store_word(row + x0, (old_pixels & ~run) | (colour_index * kEveryByte & run));
    first = x0 + first_nonzero_byte(changed);
    last = x0 + last_nonzero_byte(changed);
  } else {
    std::tie(first, last) = repaint(row, x0, x1, colour_index);
    if (first > last) return;
  }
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
  // Eight cells at a time, in each of the three arrays.
  static_assert(kTextColumns * kTextRows % kWordBytes == 0, "whole words of cells");
  const Word bytes = Word{value.byte} * kEveryByte;
  const Word attributes = Word{static_cast<std::uint8_t>(value.attribute)} * kEveryByte;
  const Word kinds = Word{static_cast<std::uint8_t>(value.kind)} * kEveryByte;
  for (int i = 0; i < kTextColumns * kTextRows; i += kWordBytes) {
    Word changed = (load_word(&text_bytes[i]) ^ bytes) | (load_word(&text_attributes[i]) ^ attributes) |
                   (load_word(&text_kinds[i]) ^ kinds);
    if (changed == 0) continue;
    store_word(&text_bytes[i], bytes);
    store_word(&text_attributes[i], attributes);
    store_word(&text_kinds[i], kinds);
    mark_changed_cells(i, changed);
  }
}

void Machine::set_cells(int row, int column, int count, Word bytes, TextAttribute attribute, Word kinds) {
  const int i = row * kTextColumns + column;
  assert(column >= 0 && count >= 1 && column + count <= kTextColumns && i >= 0 &&
         i + kWordBytes <= kTextColumns * kTextRows && "cells off the row");
  const Word cells = first_bytes(count);
  const Word old_bytes = load_word(&text_bytes[i]), old_attributes = load_word(&text_attributes[i]);
  const Word old_kinds = load_word(&text_kinds[i]);
  const Word attributes = Word{static_cast<std::uint8_t>(attribute)} * kEveryByte;
  const Word changed = ((old_bytes ^ bytes) | (old_attributes ^ attributes) | (old_kinds ^ kinds)) & cells;
  if (changed == 0) return;
  store_word(&text_bytes[i], (old_bytes & ~cells) | (bytes & cells));
  store_word(&text_attributes[i], (old_attributes & ~cells) | (attributes & cells));
  store_word(&text_kinds[i], (old_kinds & ~cells) | (kinds & cells));
  mark_changed_cells(i, changed);
}

void Machine::mark_changed_cells(int index, std::uint64_t changed) {
  // Each byte of `changed` folded to 1 if it is not 0: the dirty flags of
  // its cells, stored as a word (a bool is one byte, 0 or 1).
  static_assert(sizeof(bool) == 1);
  Word flags = changed | changed >> 4;
  flags |= flags >> 2;
  flags = (flags | flags >> 1) & kEveryByte;
  store_word(&dirty_cells[index], load_word(&dirty_cells[index]) | flags);
  any_dirty_cell = true;
}

void Machine::clear_dirty() {
  dirty_pixels = DirtyRect{};
  dirty_cells.fill(false);
  any_dirty_cell = false;
}

}  // namespace perudan::machine
