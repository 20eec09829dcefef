// The PC-9801 as the program saw it: a plain value holding both screen
// planes, the drawing and text state, the key queue and the line-input
// buffer. It can be copied, compared and dumped; front-ends present it and
// feed its key queue, the services change it.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/machine/words.h"

namespace perudan::machine {

inline constexpr int kScreenWidth = 640;   // pixels
inline constexpr int kScreenHeight = 400;  // pixels
inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr int kCellWidth = 8;    // pixels per text column
inline constexpr int kCellHeight = 16;  // pixels per text row
inline constexpr std::size_t kLineBufferSize = 512;

// How a text cell takes part in a character: a single-byte character, or
// one half of a double-byte one.
enum class CellKind : std::uint8_t { kSingle, kLead, kTrail };

enum class TextAttribute : std::uint8_t { kNormal, kHighlight };

struct TextCell {
  std::uint8_t byte = ' ';  // Shift-JIS byte
  TextAttribute attribute = TextAttribute::kNormal;
  CellKind kind = CellKind::kSingle;
  friend bool operator==(const TextCell&, const TextCell&) = default;
};

// Inclusive rectangle of changed pixels; empty when x0 > x1.
struct DirtyRect {
  int x0 = kScreenWidth, y0 = kScreenHeight, x1 = -1, y1 = -1;
  bool empty() const { return x0 > x1 || y0 > y1; }
  void add(int x, int y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  void add_all();
  friend bool operator==(const DirtyRect&, const DirtyRect&) = default;
};

// Per pixel row, the columns that may differ from the colour of the last
// fill; every other pixel of the row holds that colour. A hint that lets
// the next fill skip what was never drawn, not part of what the machine
// shows: it takes no part in comparisons.
struct DrawnSpans {
  std::uint8_t backdrop = 0;  // the colour of the last fill; the plane starts at 0
  std::array<std::int16_t, kScreenHeight> from, to;  // inclusive; none when from > to
  DrawnSpans() { clear(); }
  void clear() {
    from.fill(kScreenWidth);
    to.fill(-1);
  }
  void add(int x0, int x1, int y) {
    if (x0 < from[y]) from[y] = static_cast<std::int16_t>(x0);
    if (x1 > to[y]) to[y] = static_cast<std::int16_t>(x1);
  }
  friend bool operator==(const DrawnSpans&, const DrawnSpans&) { return true; }
};

// Names what the text plane holds (bytes, attributes, kinds) as a whole:
// drawn afresh, a number never drawn before in this process, at each
// change of a cell, and kept by copies; so two planes of one version hold
// the same cells. printf finds the lines it wrote still shown by it. A
// hint, not part of what the machine shows: it takes no part in
// comparisons.
struct TextVersion {
  std::uint64_t value = 0;
  friend bool operator==(const TextVersion&, const TextVersion&) { return true; }
};
// The last version drawn (one program runs in a process, on one thread).
extern std::uint64_t last_text_version;

struct Machine {
  // Graphics plane: one colour index 0..7 per pixel, row-major.
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels{};
  // Graphics state of the drawing services.
  bool video_mode_set = false;
  std::int16_t colour = 7;
  std::int16_t position_x = 0, position_y = 0;

  // Text plane, row-major: each cell's byte, attribute and kind in arrays
  // of their own, so that a run of cells compares a word at a time (read
  // a cell whole with cell()); with the cursor (0-based) and current
  // attribute. Blank at first.
  std::array<std::uint8_t, kTextColumns * kTextRows> text_bytes = [] {
    std::array<std::uint8_t, kTextColumns * kTextRows> blanks;
    blanks.fill(TextCell{}.byte);
    return blanks;
  }();
  std::array<TextAttribute, kTextColumns * kTextRows> text_attributes{};
  std::array<CellKind, kTextColumns * kTextRows> text_kinds{};
  TextVersion text_version;
  int cursor_row = 0, cursor_column = 0;
  TextAttribute attribute = TextAttribute::kNormal;
  // Partial attribute escape sequence carried between printf calls.
  std::array<std::uint8_t, 8> escape{};
  std::size_t escape_length = 0;

  // Keys typed and not yet read, one byte each.
  std::deque<std::uint8_t> keys;

  // scanf's line buffer: bytes [line_read, line_length) are still unread.
  std::array<std::uint8_t, kLineBufferSize> line{};
  std::size_t line_length = 0, line_read = 0;
  // True while scanf waits for a typed line: the front-ends show a cursor
  // at the input position then, and only then.
  bool awaiting_line = false;

  // What changed since a front-end last took the changes.
  DirtyRect dirty_pixels;
  DrawnSpans drawn;
  std::array<bool, kTextColumns * kTextRows> dirty_cells{};
  bool any_dirty_cell = false;

  std::uint8_t& pixel(int x, int y) { return pixels[y * kScreenWidth + x]; }
  std::uint8_t pixel(int x, int y) const { return pixels[y * kScreenWidth + x]; }
  TextCell cell(int row, int column) const {
    const int i = row * kTextColumns + column;
    return TextCell{text_bytes[i], text_attributes[i], text_kinds[i]};
  }

  // Every change goes through these so that dirty tracking is exact. Inline:
  // the readout and the balls call them for every cell and pixel.
  void set_pixel(int x, int y, std::uint8_t colour_index) {  // on-plane only
    assert(x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight && "pixel off the plane");
    std::uint8_t& p = pixel(x, y);
    if (p == colour_index) return;
    p = colour_index;
    dirty_pixels.add(x, y);
    drawn.add(x, x, y);
  }
  // Pixels x0 to x1 (x0 <= x1, on-plane) of row y to one colour; the same
  // changes as setting them one by one.
  void set_run(int x0, int x1, int y, std::uint8_t colour_index);
  // A small shape in one colour: on each of `rows` rows from y, the pixels
  // from column x whose byte is set in that row's mask (a word from x, in
  // the order words.h loads them; only its first `width` bytes set). The
  // shape lies on the plane, and a word from x of each row within it; the
  // same changes as set_pixel on each pixel.
  void set_masked_rows(int x, int y, int width, int rows, const Word* masks, std::uint8_t colour_index);
  void set_cell(int row, int column, TextCell value) {
    assert(row >= 0 && row < kTextRows && column >= 0 && column < kTextColumns && "cell off the plane");
    const int i = row * kTextColumns + column;
    if (text_bytes[i] == value.byte && text_attributes[i] == value.attribute && text_kinds[i] == value.kind) return;
    text_bytes[i] = value.byte;
    text_attributes[i] = value.attribute;
    text_kinds[i] = value.kind;
    dirty_cells[i] = true;
    any_dirty_cell = true;
    new_text_version();
  }
  // Every pixel, or every cell, to one value; the same changes as setting
  // them one by one, found a row at a time.
  void fill_pixels(std::uint8_t colour_index);
  void fill_cells(TextCell value);
  // `count` (1 to 8) cells from (row, column), within the row, to these
  // bytes and kinds (the first cell's the lowest byte of each word, as
  // words.h loads them) and one attribute; the same changes as set_cell on
  // each. The caller keeps the pairs whole. Inline: printf's lines are
  // stored here when written whole.
  void set_cells(int row, int column, int count, Word bytes, TextAttribute attribute, Word kinds) {
    const int i = row * kTextColumns + column;
    assert(column >= 0 && count >= 1 && column + count <= kTextColumns && i >= 0 && "cells off the row");
    if (i + kWordBytes > kTextColumns * kTextRows) [[unlikely]] {
      // The plane's last cells, less than a word.
      for (int c = 0; c < count; ++c)
        set_cell(row, column + c,
                 TextCell{static_cast<std::uint8_t>(bytes >> 8 * c), attribute, static_cast<CellKind>(kinds >> 8 * c)});
      return;
    }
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
    new_text_version();
  }
  // The bytes of `count` (1 to 8) cells from (row, column), within the
  // row, whose attributes and kinds stay: single cells taking single-byte
  // characters. The same changes as set_cells with their own attributes
  // and kinds. Inline: the readout's numbers change here.
  void set_cell_bytes(int row, int column, int count, Word bytes) {
    const int i = row * kTextColumns + column;
    assert(column >= 0 && count >= 1 && column + count <= kTextColumns && i >= 0 && "cells off the row");
    if (i + kWordBytes > kTextColumns * kTextRows) [[unlikely]] {
      for (int c = 0; c < count; ++c)
        set_cell(row, column + c, TextCell{static_cast<std::uint8_t>(bytes >> 8 * c), text_attributes[i + c], text_kinds[i + c]});
      return;
    }
    const Word cells = first_bytes(count);
    const Word old_bytes = load_word(&text_bytes[i]);
    const Word changed = (old_bytes ^ bytes) & cells;
    if (changed == 0) return;
    store_word(&text_bytes[i], (old_bytes & ~cells) | (bytes & cells));
    mark_changed_cells(i, changed);
    new_text_version();
  }
  void clear_dirty();

  friend bool operator==(const Machine&, const Machine&) = default;

 private:
  // A fresh text_version.
  void new_text_version() { text_version.value = ++last_text_version; }
  // The pixels of row y from column x whose byte is set in `mask` to one
  // colour, with their dirty marks: a ball's row, a word at a time.
  void set_masked_word(int x, int y, Word mask, std::uint8_t colour_index) {
    std::uint8_t* const at = &pixel(x, y);
    const Word old_pixels = load_word(at);
    const Word changed = (old_pixels ^ colour_index * kEveryByte) & mask;
    if (changed == 0) return;  // most often: the balls of a Slow flight overlap
    store_word(at, old_pixels ^ changed);
    const int first = x + first_nonzero_byte(changed), last = x + last_nonzero_byte(changed);
    dirty_pixels.add(first, y);
    dirty_pixels.add(last, y);
    drawn.add(first, last, y);
  }
  // Dirty marks for the cells from `index` whose byte in `changed` is not 0.
  void mark_changed_cells(int index, Word changed) {
    // Each byte of `changed` folded to 1 if it is not 0: the dirty flags of
    // its cells, stored as a word (a bool is one byte, 0 or 1).
    static_assert(sizeof(bool) == 1);
    Word flags = changed | changed >> 4;
    flags |= flags >> 2;
    flags = (flags | flags >> 1) & kEveryByte;
    store_word(&dirty_cells[index], load_word(&dirty_cells[index]) | flags);
    any_dirty_cell = true;
  }
};

}  // namespace perudan::machine
