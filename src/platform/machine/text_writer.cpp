#include "platform/machine/text_writer.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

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

// The console's only sequences: the highlight on, twice, and off. They
// take no columns; any other byte after an ESC, the ESC too, is text.
struct AttributeSequence {
  std::string_view bytes;
  TextAttribute attribute;
};
constexpr AttributeSequence kAttributeSequences[] = {
    {"\x1b[47m", TextAttribute::kHighlight},
    {"\x1b[7m", TextAttribute::kHighlight},
    {"\x1b[0m", TextAttribute::kNormal},
};

// One byte after the pending ESC and what followed it: true while they may
// still become an attribute sequence (or have become one). Otherwise the
// pending bytes are written as they are, a column each, and false tells
// the caller to write this byte itself.
bool take_sequence_byte(Machine& m, std::uint8_t byte) {
  m.escape[m.escape_length++] = byte;  // a proper prefix of a sequence before: room for one more
  const std::string_view pending(reinterpret_cast<const char*>(m.escape.data()), m.escape_length);
  for (const AttributeSequence& sequence : kAttributeSequences) {
    if (pending == sequence.bytes) {
      m.attribute = sequence.attribute;
      m.escape_length = 0;
      return true;
    }
  }
  for (const AttributeSequence& sequence : kAttributeSequences)
    if (sequence.bytes.starts_with(pending)) return true;
  const std::size_t text = m.escape_length - 1;
  m.escape_length = 0;
  for (std::size_t i = 0; i < text; ++i) put_single(m, m.escape[i]);
  return false;
}

}  // namespace

void write_text(Machine& m, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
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
