// The console's printf: Shift-JIS text with "%f", "%s" and "%%" onto the
// text plane at the cursor.
#include <algorithm>
#include <cassert>
#include <cstdint>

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
    if (length_ > 0 && (machine::is_sjis_lead(static_cast<std::uint8_t>(text_[length_ - 1])) ||
                        length_ + piece.size() > sizeof text_))
      flush();
    if (piece.size() > sizeof text_) {
      write_text(m_, piece);
      return;
    }
    std::copy(piece.begin(), piece.end(), text_ + length_);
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
  std::size_t next_arg = 0, literal_start = 0;
  // '%' (0x25) is never the trail byte of a double-byte character.
  for (std::size_t i = format.find('%'); i != std::string_view::npos; i = format.find('%', literal_start)) {
    out.add(format.substr(literal_start, i - literal_start));
    assert(i + 1 < format.size() && "printf format ends in a lone '%'");
    const char conversion = format[++i];
    literal_start = i + 1;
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
  out.add(format.substr(literal_start));
  out.flush();
  assert(next_arg == args.size() && "printf: more arguments than conversions");
}

}  // namespace perudan::console
