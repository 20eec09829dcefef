// The console's printf: Shift-JIS text with "%f", "%s" and "%%" onto the
// text plane at the cursor.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/machine/host.h"
#include "platform/machine/sjis.h"
#include "platform/machine/text_writer.h"
#include "platform/machine/words.h"
#include "platform/services/bit_copy.h"
#include "platform/services/console.h"
#include "platform/services/format_float.h"

namespace perudan::console {

namespace {

using machine::CellKind;
using machine::Machine;

// The output of one printf call, gathered so that the text writer takes
// a whole line at once. The pieces (literal runs, conversions) are joined
// except after a byte that could lead a double-byte character: the writer
// pairs bytes only within one write, so there the pieces go to it apart,
// as written one by one.
class PrintedText {
 public:
  explicit PrintedText(Machine& m) : m_(m) {}

  void add(std::string_view piece) {
    if (piece.empty()) return;
    if (length_ > 0 && (machine::is_sjis_lead(static_cast<std::uint8_t>(text_[length_ - 1])) ||
                        length_ + piece.size() > sizeof text_))
      flush();
    if (piece.size() > sizeof text_) {
      write_text(m_, piece);
      return;
    }
    std::memcpy(text_ + length_, piece.data(), piece.size());
    length_ += piece.size();
  }

  void flush() {
    write_text(m_, std::string_view(text_, length_));
    length_ = 0;
  }

 private:
  Machine& m_;
  char text_[2 * machine::kTextColumns];
  std::size_t length_ = 0;
};

// Room for one row's cells and for the word that replace_number loads
// from the last of them.
constexpr int kRowBytes = machine::kTextColumns + machine::kWordBytes;

// A format whose output is one run of characters whatever its number (at
// most one "%f", no "%s", no ESC, "\n" or "\r"), worked out once: its
// literal text with the cells the writer makes of it, and where the number
// goes. Each literal piece is a write of its own as far as pairs go
// (PrintedText ends a write after a lead byte; a number, all ASCII, pairs
// with nothing).
//
// It also keeps the line it last wrote whole: while the cells at the
// cursor still show that line and the number keeps its width, only the
// number's changed cells are stored (they are single cells with the
// line's attribute, so only their bytes change), and nothing for the same
// value. The readout writes its six lines so for every ball; once found
// shown, such a line joins the chain (below) and is not compared again
// while the plane changes only by the chain's own numbers.
class RunFormat {
 public:
  // Whether `format` is this one: where both are fixed, by the address;
  // otherwise its own copy is compared too, so that a format in a reused
  // buffer is never taken for the one seen there before.
  bool is(std::string_view format, bool fixed) const {
    return seen_at_ == format.data() && format_.size() == format.size() && ((fixed && fixed_) || format_ == format);
  }

  bool is_free() const { return seen_at_ == nullptr; }

  [[gnu::noinline]] void take(std::string_view format, bool fixed) {
    format_ = format;
    seen_at_ = format.data();
    fixed_ = fixed;
    is_run_ = false;
    has_number_ = false;
    kept_ = false;
    chain_ = 0;
    // The pieces go to line_ (the text before the number, which stays
    // there) and to suffix_ (the text after it).
    char* text = line_.data();
    CellKind* kinds = line_kinds_.data();
    int length = 0, prefix = 0;
    std::size_t piece_start = 0;
    const auto end_piece = [&](std::size_t piece_end) {
      const std::string_view piece = format.substr(piece_start, piece_end - piece_start);
      const int at = length - (has_number_ ? prefix : 0);
      if (length + static_cast<int>(piece.size()) > machine::kTextColumns) return false;
      std::copy(piece.begin(), piece.end(), text + at);
      machine::character_kinds(piece, kinds + at);
      length += static_cast<int>(piece.size());
      return true;
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
      const char c = format[i];
      if (c == '\x1b' || c == '\n' || c == '\r') return;
      if (c != '%') continue;
      if (i + 1 == format.size() || !end_piece(i)) return;
      if (format[i + 1] == 'f' && !has_number_) {
        has_number_ = true;
        prefix = length;
        text = suffix_.data();
        kinds = suffix_kinds_.data();
        piece_start = i + 2;
      } else if (format[i + 1] == '%') {
        piece_start = i + 1;  // the '%' opens the next piece
      } else {
        return;
      }
      ++i;
    }
    if (!end_piece(format.size())) return;
    prefix_ = has_number_ ? prefix : length;
    literal_length_ = length;
    is_run_ = true;
  }

  // Prints it when the writer can take it as one run; false otherwise,
  // having changed nothing.
  bool print(Machine& m, std::span<const PrintArg> args) {
    if (args.size() != (has_number_ ? 1u : 0u) || (has_number_ && args[0].is_string)) return false;
    const double value = has_number_ ? args[0].number : 0;
    return reprint(m, value) || print_value(m, value);
  }

  // The same with its number (0 where it has none). Where the line is
  // still shown at the cursor, only its number's changed cells are
  // stored, and nothing for the same value; otherwise the line is written
  // whole.
  bool print_value(Machine& m, double value) {
    if (!is_run_ || m.escape_length != 0) return false;
    const bool shown = shown_at_cursor(m);
    if (shown && (!has_number_ || bits(value) == shown_value_)) {
      m.cursor_column += shown_length_;
      return true;
    }
    char digits[kMaxFormattedLength];
    const std::string_view number = has_number_ ? format_f(value, digits) : std::string_view();
    if (shown && static_cast<int>(number.size()) == width_) {
      replace_number(m, m.cursor_row, m.cursor_column + prefix_, number);
      shown_value_ = bits(value);
      m.cursor_column += shown_length_;
      return true;
    }
    return write_whole(m, number, bits(value));
  }

  // print_value's most frequent case, kept small: a line with a number
  // still shown where it was last found or written, its number as wide as
  // before. In the chain, it is known to be shown; otherwise it is
  // compared, and joins the chain when found. False in any other case,
  // having changed nothing.
  bool reprint(Machine& m, double value) {
    if (!kept_ || !has_number_ || m.escape_length != 0 || m.attribute != attribute_) return false;
    const int i = m.cursor_row * machine::kTextColumns + m.cursor_column;
    if (i != shown_at_) return false;
    if ((chain_ != chain_number() || m.text_version.value != chain_version()) && !join_chain_if_shown(m)) return false;
    if (bits(value) != shown_value_ && !renumber(m, value)) return false;
    m.cursor_column += shown_length_;
    return true;
  }

  bool has_number() const { return has_number_; }

 private:
  static std::uint64_t bits(double value) { return arith::bit_copy<std::uint64_t>(value); }

  bool write_whole(Machine& m, std::string_view number, std::uint64_t value_bits) {
    const int width = static_cast<int>(number.size());
    const int length = literal_length_ + width;
    const int column = m.cursor_column;
    if (length > machine::kTextColumns - column) return false;
    std::copy(number.begin(), number.end(), &line_[prefix_]);
    std::fill_n(&line_kinds_[prefix_], width, CellKind::kSingle);
    const int suffix = literal_length_ - prefix_;
    std::copy_n(suffix_.begin(), suffix, &line_[prefix_ + width]);
    std::copy_n(suffix_kinds_.begin(), suffix, &line_kinds_[prefix_ + width]);
    machine::write_characters(m, std::string_view(line_.data(), static_cast<std::size_t>(length)), line_kinds_.data());
    place(m.cursor_row * machine::kTextColumns + column);
    attribute_ = m.attribute;
    shown_value_ = value_bits;
    width_ = width;
    // A line reaching column 80 moved the cursor on, and from the last row
    // scrolled the plane: not one to find again.
    kept_ = column + length < machine::kTextColumns;
    shown_length_ = length;
    return true;
  }

  // Whether the cells from the cursor hold the line laid out last, byte,
  // kind and attribute (the cursor's too), so that writing it there whole
  // would change nothing; a line that would reach column 80 is never
  // taken as shown.
  bool shown_at_cursor(const Machine& m) {
    if (!kept_ || m.attribute != attribute_ || m.cursor_column + shown_length_ >= machine::kTextColumns)
      return false;
    const int i = m.cursor_row * machine::kTextColumns + m.cursor_column;
    if (!shows_line(m, i)) return false;
    if (i != shown_at_) place(i);
    return true;
  }

  // Whether the cells from cell i hold line_, byte, kind and attribute.
  bool shows_line(const Machine& m, int i) const {
    const machine::Word attributes = machine::Word{static_cast<std::uint8_t>(attribute_)} * machine::kEveryByte;
    return (differing(&m.text_bytes[i], line_.data()) | differing(&m.text_kinds[i], line_kinds_.data()) |
            differing(&m.text_attributes[i], attributes)) == 0;
  }

  // The line is shown from cell i now, out of any chain.
  void place(int i) {
    shown_at_ = i;
    chain_ = 0;
  }

  // Joins the chain where the line is shown from shown_at_; false if it
  // is not.
  bool join_chain_if_shown(const Machine& m);
  // A number of another value, where the line is shown: stored if as
  // wide as the one shown (false otherwise, having changed nothing).
  bool renumber(Machine& m, double value);
  static std::uint64_t chain_number();
  static std::uint64_t chain_version();

  // Of the line's shown_length_ cells from `plane`, the bits that differ
  // from `line` (an array, or a word of each cell's byte), gathered a word
  // at a time, the last word ending with the line (overlapping the one
  // before it), so that nothing past the plane is read.
  template <class Line>
  machine::Word differing(const void* plane, Line line) const {
    const auto* const cells = static_cast<const unsigned char*>(plane);
    const auto at = [&](int k, int count) {
      const machine::Word shown = machine::load_bytes(cells + k, count);
      if constexpr (std::is_same_v<Line, machine::Word>)
        return shown ^ (line & machine::first_bytes(count));
      else
        return shown ^ machine::load_bytes(line + k, count);
    };
    const int n = shown_length_;
    if (n < machine::kWordBytes) return n == 0 ? 0 : at(0, n);
    machine::Word difference = at(n - machine::kWordBytes, machine::kWordBytes);
    for (int k = 0; k < n - machine::kWordBytes; k += machine::kWordBytes) difference |= at(k, machine::kWordBytes);
    return difference;
  }

  // A number of the width shown (at cell `column`): its changed bytes
  // into line_ and onto the plane, which shows line_. Most often only its
  // last eight bytes or fewer change: then they are one word, stored at
  // once.
  [[gnu::always_inline]] void replace_number(Machine& m, int row, int column, std::string_view number) {
    const int width = static_cast<int>(number.size());
    char* const shown = &line_[prefix_];
    if (width >= machine::kWordBytes && width <= 2 * machine::kWordBytes) {
      const int head = width - machine::kWordBytes;
      const machine::Word head_change = machine::load_word(number.data()) ^ machine::load_word(shown);
      if (head == 0 || (head_change & machine::first_bytes(head)) == 0) {
        const machine::Word tail = machine::load_word(number.data() + head);
        if (tail == machine::load_word(shown + head)) return;
        machine::store_word(shown + head, tail);
        m.set_cell_bytes(row, column + head, machine::kWordBytes, tail);
        return;
      }
    }
    for (int k = 0; k < width; k += machine::kWordBytes) {
      const int n = std::min(machine::kWordBytes, width - k);
      const machine::Word cells = machine::first_bytes(n);
      const machine::Word was = machine::load_word(shown + k);
      const machine::Word bytes = machine::load_bytes(number.data() + k, n);
      if (((was ^ bytes) & cells) == 0) continue;
      machine::store_word(shown + k, (was & ~cells) | bytes);
      m.set_cell_bytes(row, column + k, n, bytes);
    }
  }

  std::string format_;
  const char* seen_at_ = nullptr;
  bool fixed_ = false;
  bool is_run_ = false;
  bool has_number_ = false;
  // The literal text is literal_length_ long; the number goes after its
  // first prefix_ bytes, and suffix_ holds the rest.
  int literal_length_ = 0, prefix_ = 0;
  std::array<char, kRowBytes> suffix_{};
  std::array<CellKind, kRowBytes> suffix_kinds_{};
  // The line last written whole (kept_), shown_length_ long, with the
  // bytes and kinds of the cells it made, all of attribute_; its number,
  // the value with shown_value_'s bits, is
  // width_ wide. It was last found or written from cell shown_at_; while
  // chain_ is the chain's number, it is in the chain.
  bool kept_ = false;
  int shown_at_ = 0;
  std::uint64_t chain_ = 0;
  std::array<char, kRowBytes> line_{};
  std::array<CellKind, kRowBytes> line_kinds_{};
  machine::TextAttribute attribute_ = machine::TextAttribute::kNormal;
  int shown_length_ = 0, width_ = 0;
  std::uint64_t shown_value_ = 0;
};

// The lines found shown since the plane last changed otherwise than by
// their own numbers, each on cells no other of them claims. While the
// plane keeps the version it had after the last change a line of the
// chain made to its number, every line of the chain is still shown as it
// was found (a plane of that version holds those cells, whichever copy of
// the machine it is), so none of them is compared again; any other change
// of the plane starts a new chain. One program runs in a process, on one
// thread.
struct Chain {
  std::uint64_t number = 1;   // lines in it keep it as their chain_ (0: none)
  std::uint64_t version = 0;  // of the plane it holds for
  struct Claim {
    int from, to;  // cells [from, to)
    RunFormat* line;
  };
  static constexpr int kClaims = 8;  // more lines are compared each time
  std::array<Claim, kClaims> claims{};
  int claimed = 0;
};
Chain chain;

inline std::uint64_t RunFormat::chain_number() { return chain.number; }
inline std::uint64_t RunFormat::chain_version() { return chain.version; }

bool RunFormat::renumber(Machine& m, double value) {
  char digits[kMaxFormattedLength];
  const std::string_view number = format_f(value, digits);
  if (static_cast<int>(number.size()) != width_) return false;
  replace_number(m, m.cursor_row, m.cursor_column + prefix_, number);
  shown_value_ = bits(value);
  chain.version = m.text_version.value;
  return true;
}

bool RunFormat::join_chain_if_shown(const Machine& m) {
  if (!shows_line(m, shown_at_)) return false;
  if (m.text_version.value != chain.version) {
    chain.version = m.text_version.value;
    ++chain.number;
    chain.claimed = 0;
  }
  // Lines whose cells this one now covers leave it, and any claim this
  // one kept from before.
  const int from = shown_at_, to = shown_at_ + shown_length_;
  for (int k = 0; k < chain.claimed;) {
    Chain::Claim& claim = chain.claims[k];
    if (claim.line == this || (claim.from < to && from < claim.to)) {
      claim.line->chain_ = 0;
      claim = chain.claims[--chain.claimed];
    } else {
      ++k;
    }
  }
  if (chain.claimed == Chain::kClaims) return true;
  chain.claims[chain.claimed++] = Chain::Claim{from, to, this};
  chain_ = chain.number;
  return true;
}

// The formats met, by where they live (the readout's six come back for
// every ball): a few slots probed from one picked by the address, the
// first of them taken where the format is in none. One program runs in a
// process, on one thread.
constexpr std::size_t kFormatSlots = 256, kProbes = 8;
std::array<RunFormat, kFormatSlots> formats;

// Inline: the readout's formats are found in a probe or two.
inline RunFormat& run_format_for(std::string_view format, bool fixed) {
  const std::size_t home = (reinterpret_cast<std::uintptr_t>(format.data()) * 0x9E3779B97F4A7C15u) >> 56;
  static_assert(kFormatSlots == 256, "the eight top bits of the product pick the slot");
  for (std::size_t i = 0; i < kProbes; ++i) {
    RunFormat& slot = formats[(home + i) % kFormatSlots];
    if (slot.is(format, fixed)) [[likely]]
      return slot;
    if (slot.is_free()) {
      slot.take(format, fixed);
      return slot;
    }
  }
  formats[home].take(format, fixed);
  return formats[home];
}

// Piece by piece, for every format.
void print_by_pieces(Machine& m, std::string_view format, std::span<const PrintArg> args) {
  PrintedText out(m);
  std::size_t next_arg = 0;
  const char* literal = format.data();
  const char* const end = literal + format.size();
  // '%' (0x25) is never the trail byte of a double-byte character.
  while (const auto* percent = static_cast<const char*>(std::memchr(literal, '%', static_cast<std::size_t>(end - literal)))) {
    out.add(std::string_view(literal, static_cast<std::size_t>(percent - literal)));
    assert(percent + 1 < end && "printf format ends in a lone '%'");
    const char conversion = percent[1];
    literal = percent + 2;
    if (conversion == '%') {
      out.add("%");
      continue;
    }
    assert(next_arg < args.size() && "printf: more conversions than arguments");
    const PrintArg& arg = args[next_arg++];
    if (conversion == 'f') {
      assert(!arg.is_string && "printf: %f needs a number");
      char number[console::kMaxFormattedLength];
      out.add(console::format_f(arg.number, number));
    } else if (conversion == 's') {
      assert(arg.is_string && "printf: %s needs a string");
      out.add(arg.text);
    } else {
      assert(false && "printf supports only %f, %s and %%");
    }
  }
  out.add(std::string_view(literal, static_cast<std::size_t>(end - literal)));
  out.flush();
  assert(next_arg == args.size() && "printf: more arguments than conversions");
}

}  // namespace

void print_formatted(std::string_view format, std::span<const PrintArg> args, bool fixed_format) {
  Machine& m = machine::bound_machine();
  if (!run_format_for(format, fixed_format).print(m, args)) print_by_pieces(m, format, args);
}

void print_fixed_number(std::string_view format, double value) {
  Machine& m = machine::bound_machine();
  RunFormat& run = run_format_for(format, true);
  if (run.has_number() && (run.reprint(m, value) || run.print_value(m, value))) return;
  const PrintArg args[] = {PrintArg(value)};
  print_by_pieces(m, format, args);
}

void print_formatted_by_pieces(std::string_view format, std::span<const PrintArg> args) {
  print_by_pieces(machine::bound_machine(), format, args);
}

}  // namespace perudan::console
