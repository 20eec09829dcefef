// The console's printf: Shift-JIS text with "%f", "%s" and "%%" onto the
// text plane at the cursor.
#include <cassert>
#include <cstdint>
#include <cstring>

#include "platform/machine/host.h"
#include "platform/machine/sjis.h"
#include "platform/machine/text_writer.h"
#include "platform/services/console.h"
#include "platform/services/format_float.h"

namespace perudan::console {

namespace {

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

}  // namespace

void print_formatted(std::string_view format, std::span<const PrintArg> args) {
  PrintedText out(machine::bound_machine());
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

}  // namespace perudan::console
