#include "platform/machine/text_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/machine/sjis.h"
#include "platform/machine/words.h"

namespace perudan::machine {

namespace {

constexpr std::uint8_t kEscape = 0x1B;

void scroll_up(Machine& m) {
  for (int row = 1; row < kTextRows; ++row)
    for (int column = 0; column < kTextColumns; ++column) m.set_cell(row - 1, column, m.cell(row, column));
  for (int column = 0; column < kTextColumns; ++column) m.set_cell(kTextRows - 1, column, TextCell{});
}

void new_line(Machine& m) {
  m.cursor_column = 0;
  if (m.cursor_row + 1 < kTextRows)
    ++m.cursor_row;
  else
    scroll_up(m);
}

void blank_cell(Machine& m, int row, int column) {
  m.set_cell(row, column, TextCell{' ', m.cell(row, column).attribute, CellKind::kSingle});
}

// Cells [column, column + width) of the cursor row are about to be
// replaced: a double-byte character cut by that range loses its other half.
void release_neighbours(Machine& m, int column, int width) {
  const int row = m.cursor_row;
  if (column > 0 && m.cell(row, column).kind == CellKind::kTrail) blank_cell(m, row, column - 1);
  const int last = column + width - 1;
  if (last + 1 < kTextColumns && m.cell(row, last).kind == CellKind::kLead) blank_cell(m, row, last + 1);
}

// Writes at the cursor and moves it on, wrapping after column 80.
void put_cell(Machine& m, TextCell value) {
  m.set_cell(m.cursor_row, m.cursor_column, value);
  if (++m.cursor_column == kTextColumns) new_line(m);
}

void put_single(Machine& m, std::uint8_t byte) {
  release_neighbours(m, m.cursor_column, 1);
  put_cell(m, TextCell{byte, m.attribute, CellKind::kSingle});
}

void put_double(Machine& m, std::uint8_t lead, std::uint8_t trail) {
  if (m.cursor_column == kTextColumns - 1) new_line(m);
  release_neighbours(m, m.cursor_column, 2);
  put_cell(m, TextCell{lead, m.attribute, CellKind::kLead});
  put_cell(m, TextCell{trail, m.attribute, CellKind::kTrail});
}

// How put_plain_run takes a byte: as a single-byte character, as the lead
// of a pair, or not at all (ESC, "\n", "\r").
enum class ByteClass : std::uint8_t { kSingle, kLead, kOther };

constexpr std::array<ByteClass, 256> kByteClasses = [] {
  std::array<ByteClass, 256> classes{};
  for (int b = 0; b < 256; ++b)
    classes[b] = is_sjis_lead(static_cast<std::uint8_t>(b)) ? ByteClass::kLead : ByteClass::kSingle;
  classes[kEscape] = classes['\n'] = classes['\r'] = ByteClass::kOther;
  return classes;
}();

// The bytes of a word that are not 0x20 to 0x7F, the ones a plain run
// takes as single-byte characters without a look at the next byte: a byte
// below 0x20 borrows and sets its top bit, one from 0x80 has it. (A borrow
// may mark bytes after a marked one too: callers only ask for none.)
Word outside_ascii(Word bytes) { return (bytes | ((bytes - 0x20 * kEveryByte) & ~bytes)) & (0x80 * kEveryByte); }

// Whether the `count` cells (1 to 8) from `index` show what put_plain_run
// would make of as many bytes: the same bytes and attribute, every pair
// whole among them (a trail after each lead and nowhere else), and in
// every single cell a byte the run takes as one (for speed, only 0x20 to
// 0x7F). A lead cell holds a lead byte and a trail cell a trail byte
// (only the writer makes pairs), so the pairs match too.
bool cells_shown(const Machine& m, int index, int count, Word bytes, TextAttribute attribute) {
  const Word cells = first_bytes(count);
  if (((bytes ^ load_word(&m.text_bytes[index])) |
       (load_word(&m.text_attributes[index]) ^ kEveryByte * static_cast<std::uint8_t>(attribute))) &
      cells)
    return false;
  static_assert(static_cast<int>(CellKind::kLead) == 1 && static_cast<int>(CellKind::kTrail) == 2);
  const Word kinds = load_word(&m.text_kinds[index]) & cells;
  if (kinds == 0) return (outside_ascii(bytes) & cells) == 0;  // single cells only: the usual case
  const Word leads = kinds & kEveryByte, trails = (kinds >> 1) & kEveryByte;
  if (trails != ((leads << 8) & cells) || leads >> (8 * (count - 1)) != 0) return false;
  const Word singles = ~(leads | trails) & kEveryByte & cells;
  return (outside_ascii(bytes) & (singles << 7)) == 0;
}

// Of the n bytes at p (1 to 8), how many make whole characters as
// put_plain_run takes them (single bytes, and pairs with their trail among
// the n), and the kinds of their cells, the first the lowest byte.
int whole_characters(const std::uint8_t* p, int n, Word& kinds) {
  static_assert(static_cast<int>(CellKind::kSingle) == 0);
  kinds = 0;
  int k = 0;
  while (k < n) {
    const ByteClass byte_class = kByteClasses[p[k]];
    if (byte_class == ByteClass::kSingle) {
      ++k;
    } else if (byte_class == ByteClass::kLead && k + 1 < n && is_sjis_trail(p[k + 1])) {
      kinds |= Word{static_cast<std::uint8_t>(CellKind::kLead)} << 8 * k |
               Word{static_cast<std::uint8_t>(CellKind::kTrail)} << 8 * (k + 1);
      k += 2;
    } else {
      break;
    }
  }
  return k;
}

// The readout's common case, without the per-byte bookkeeping: from byte i
// on, characters that cut no other character (a single byte onto a single
// cell, a pair onto cells that start no other pair and end none) and that
// need no wrap before them, up to the end of the row. Most of the readout
// is on the row already: eight cells that show their bytes are passed
// over after one test, whole characters onto single cells are stored a
// word at a time, and the rest goes a character at a time.
// Returns the index of the first byte left for the general path.
std::size_t put_plain_run(Machine& m, std::string_view bytes, std::size_t i) {
  const int row = m.cursor_row;
  const int row_start = row * kTextColumns;
  const TextAttribute attribute = m.attribute;
  int column = m.cursor_column;
  const auto* const first = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::uint8_t* const end = first + bytes.size();
  const std::uint8_t* p = first + i;
  const std::uint8_t* by_character_until = p;
  const auto kind_at = [&](int at) { return m.text_kinds[row_start + at]; };
  // Most cells already hold what is written again: set_cell only for the others.
  const auto put = [&](int at, std::uint8_t byte, CellKind kind) {
    const int index = row_start + at;
    if (m.text_bytes[index] != byte || m.text_attributes[index] != attribute || m.text_kinds[index] != kind)
      m.set_cell(row, at, TextCell{byte, attribute, kind});
  };
  while (p != end && column != kTextColumns) {
    // A window of up to eight cells, with a whole word of cells from it.
    const int index = row_start + column;
    if (p >= by_character_until && index + kWordBytes <= kTextColumns * kTextRows) {
      int count = std::min(static_cast<int>(std::min<std::ptrdiff_t>(end - p, kWordBytes)), kTextColumns - column);
      const Word window = load_bytes(p, count);
      if (cells_shown(m, index, count, window, attribute)) {
        column += count;
        p += count;
        continue;
      }
      // Onto single cells nothing is cut: the characters that fit whole go
      // in at once.
      if ((load_word(&m.text_kinds[index]) & first_bytes(count)) == 0) {
        Word kinds = 0;  // ASCII bytes are single-byte characters
        if ((outside_ascii(window) & first_bytes(count)) != 0) count = whole_characters(p, count, kinds);
        if (count > 0) {
          m.set_cells(row, column, count, window, attribute, kinds);
          column += count;
          p += count;
          continue;
        }
      }
      by_character_until = p + count;
    }
    if (kByteClasses[*p] == ByteClass::kSingle) {
      if (kind_at(column) != CellKind::kSingle) break;
      put(column++, *p++, CellKind::kSingle);
      continue;
    }
    if (kByteClasses[*p] == ByteClass::kOther || end - p < 2 || kTextColumns - column < 2 || !is_sjis_trail(p[1]) ||
        kind_at(column) == CellKind::kTrail || kind_at(column + 1) == CellKind::kLead)
      break;
    put(column, p[0], CellKind::kLead);
    put(column + 1, p[1], CellKind::kTrail);
    column += 2;
    p += 2;
  }
  m.cursor_column = column;
  if (column == kTextColumns) new_line(m);
  return static_cast<std::size_t>(p - first);
}

void finish_sequence(Machine& m, std::uint8_t final_byte) {
  // A sequence longer than the holder is none of the attribute ones.
  if (final_byte == 'm' && m.escape_length <= m.escape.size()) {
    const std::string_view parameters(reinterpret_cast<const char*>(m.escape.data()) + 2, m.escape_length - 2);
    if (parameters == "47" || parameters == "7") m.attribute = TextAttribute::kHighlight;
    if (parameters == "0") m.attribute = TextAttribute::kNormal;
  }
  m.escape_length = 0;
}

// One byte after ESC: "[", then parameter and intermediate bytes (0x20 to
// 0x3F), then a final byte (0x40 to 0x7E). Returns false for a byte that
// cuts the sequence off, which the caller then writes as itself; an ESC
// not followed by "[" is written as a control cell.
bool take_sequence_byte(Machine& m, std::uint8_t byte) {
  if (m.escape_length == 1) {
    if (byte == '[') {
      m.escape[m.escape_length++] = byte;
      return true;
    }
    m.escape_length = 0;
    put_single(m, kEscape);
    return false;
  }
  if (byte >= 0x20 && byte <= 0x3F) {
    if (m.escape_length < m.escape.size()) m.escape[m.escape_length] = byte;
    ++m.escape_length;
    return true;
  }
  if (byte >= 0x40 && byte <= 0x7E) {
    finish_sequence(m, byte);
    return true;
  }
  m.escape_length = 0;
  return false;
}

void write(Machine& m, std::string_view bytes, bool plain_runs) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (plain_runs && m.escape_length == 0) {
      i = put_plain_run(m, bytes, i);
      if (i == bytes.size()) break;
    }
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (m.escape_length > 0 && take_sequence_byte(m, byte)) continue;
    if (byte == kEscape) {
      m.escape[0] = byte;
      m.escape_length = 1;
    } else if (is_sjis_lead(byte) && i + 1 < bytes.size() && is_sjis_trail(static_cast<std::uint8_t>(bytes[i + 1]))) {
      put_double(m, byte, static_cast<std::uint8_t>(bytes[++i]));
    } else if (byte == '\n') {
      new_line(m);
    } else if (byte == '\r') {
      m.cursor_column = 0;
    } else {
      put_single(m, byte);
    }
  }
}

}  // namespace

void write_text(Machine& m, std::string_view bytes) { write(m, bytes, true); }

void write_text_by_character(Machine& m, std::string_view bytes) { write(m, bytes, false); }

void erase_back(Machine& m, int width) {
  for (int i = 0; i < width; ++i) {
    if (m.cursor_column > 0) {
      --m.cursor_column;
    } else if (m.cursor_row > 0) {
      --m.cursor_row;
      m.cursor_column = kTextColumns - 1;
    } else {
      return;
    }
    release_neighbours(m, m.cursor_column, 1);
    blank_cell(m, m.cursor_row, m.cursor_column);
  }
}

}  // namespace perudan::machine
