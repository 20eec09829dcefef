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

// A lead byte and the trail byte after it, in the same write, make a pair.
bool starts_pair(std::string_view bytes, std::size_t i) {
  return is_sjis_lead(static_cast<std::uint8_t>(bytes[i])) && i + 1 < bytes.size() &&
         is_sjis_trail(static_cast<std::uint8_t>(bytes[i + 1]));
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

// The first of the n bytes at p (within the row from cell `index`) taken
// a word at a time: where the cells already show what put_plain_run
// would make of them, passed over; where the word is ASCII onto single
// cells, stored as a word. Returns how many cells were passed or stored.
// Cells show a run's bytes when they hold the same bytes and attribute
// and every single cell a byte the run takes as one (for speed, only 0x20
// to 0x7F). The plane keeps its pairs whole (a trail after each lead and
// nowhere else, the lead holding a lead byte and the trail a trail byte:
// only the writer makes pairs), so among cells that hold the run's bytes
// a pair is one the run makes too, unless the first cell is a trail or
// the last a lead, which are left out. ASCII bytes are single-byte
// characters, and onto single cells they cut no pair.
int put_words(Machine& m, int index, const std::uint8_t* p, int n, TextAttribute attribute) {
  static_assert(static_cast<int>(CellKind::kSingle) == 0 && static_cast<int>(CellKind::kTrail) == 2);
  if (m.text_kinds[index] == CellKind::kTrail) return 0;
  const Word attributes = kEveryByte * static_cast<std::uint8_t>(attribute);
  // The word's cells from `at` (a whole word on the plane) made to show
  // `bytes`; returns the cells it leaves to others (bytes not 0), the
  // first one on.
  const auto put_word = [&](Word bytes, int at) -> Word {
    const Word wrong = (bytes ^ load_word(&m.text_bytes[at])) | (load_word(&m.text_attributes[at]) ^ attributes);
    const Word kinds = load_word(&m.text_kinds[at]);
    // 0x80 in each single cell (kinds are 0 to 2, so adding 0x7F sets the
    // top bit of the others and carries into no other byte).
    if (const Word outside = outside_ascii(bytes); outside != 0) return wrong | (outside & ~(kinds + 0x7F * kEveryByte));
    if (wrong == 0) return 0;
    if (kinds != 0) return wrong;
    m.set_cells(at / kTextColumns, at % kTextColumns, kWordBytes, bytes, attribute, 0);
    return 0;
  };
  // Whole words (the row ends before the plane does, so index + n cells
  // are on it), then the last 1 to 7 cells with the word that ends with
  // them (its other cells show the run by then), or alone in a short run.
  int k = 0;
  Word left = 0;
  for (; k + kWordBytes <= n; k += kWordBytes)
    if ((left = put_word(load_word(p + k), index + k)) != 0) break;
  if (left == 0 && k < n) {
    if (n >= kWordBytes) {
      left = put_word(load_word(p + n - kWordBytes), index + n - kWordBytes) >> 8 * (k + kWordBytes - n);
    } else {
      for (int c = 0; c < n && left == 0; ++c)
        if (p[c] != m.text_bytes[index + c] || m.text_attributes[index + c] != attribute ||
            (m.text_kinds[index + c] == CellKind::kSingle && (p[c] < 0x20 || p[c] > 0x7F)))
          left = Word{1} << 8 * c;
    }
    if (left == 0) k = n;
  }
  if (left != 0) k += first_nonzero_byte(left);
  if (k > 0 && m.text_kinds[index + k - 1] == CellKind::kLead) --k;
  return k;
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
// is on the row already: the cells that show their bytes are passed over
// a word at a time up to the first that differs, whole characters onto
// single cells are stored a word at a time, and the rest goes a character
// at a time.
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
    const int index = row_start + column;
    if (p >= by_character_until) {
      const int n = static_cast<int>(std::min<std::ptrdiff_t>(end - p, kTextColumns - column));
      const int passed = put_words(m, index, p, n, attribute);
      if (passed > 0) {
        column += passed;
        p += passed;
        continue;
      }
      // Onto single cells nothing is cut: the characters of a window of up
      // to eight cells that fit whole go in at once (with a whole word of
      // cells from it).
      int count = std::min(n, kWordBytes);
      if (index + kWordBytes <= kTextColumns * kTextRows &&
          (load_word(&m.text_kinds[index]) & first_bytes(count)) == 0) {
        const Word window = load_bytes(p, count);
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
    } else if (starts_pair(bytes, i)) {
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

void character_kinds(std::string_view bytes, CellKind* kinds) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (starts_pair(bytes, i)) {
      kinds[i++] = CellKind::kLead;
      kinds[i] = CellKind::kTrail;
    } else {
      kinds[i] = CellKind::kSingle;
    }
  }
}

bool write_characters(Machine& m, std::string_view bytes, const CellKind* kinds) {
  const int count = static_cast<int>(bytes.size());
  const int column = m.cursor_column;
  if (m.escape_length != 0 || count > kTextColumns - column) return false;
  if (count == 0) return true;
  // Written one by one, each character cuts at most the pairs at its two
  // ends; inside the run those are the run's own cells, written next, so
  // only the pairs at the run's two ends lose a half.
  release_neighbours(m, column, count);
  const auto* const text = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const int row = m.cursor_row;
  for (int k = 0; k < count; k += kWordBytes) {
    const int n = std::min(kWordBytes, count - k);
    m.set_cells(row, column + k, n, load_bytes(text + k, n), m.attribute, load_bytes(kinds + k, n));
  }
  m.cursor_column = column + count;
  if (m.cursor_column == kTextColumns) new_line(m);
  return true;
}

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
