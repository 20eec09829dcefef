// printf, which keeps the lines it wrote to rewrite only their numbers,
// against printf piece by piece: from any text plane, with other writes,
// cursor moves and machines put back to earlier copies in between, the
// same machine (cells, dirty cells, cursor, attribute, a pending sequence).
//
// Input: first the formats: a byte n (n % 4 + 1 formats), then for each a
// length byte (modulo 24) and that many bytes, where 0x01 stands for "%f"
// and 0x02 and '%' for "%%". Then steps to the end; a step's first byte b:
// b % 5 == 0 moves the cursor (the next two bytes, modulo 25 and 80); 1
// writes the next b / 5 bytes (or what is left) as text; 2 prints format
// b / 5 (modulo the number of formats) with a value for each "%f" (two
// bytes each: an integer in thousandths, or for 0x8000 to 0x8007 a
// special value), as a fixed format, known by its address, where the
// quotient of that division is odd, and then, for a format with one
// number, the readout's way (printf of a converted literal and a number)
// where the quotient of it by 2 is odd too; 3 keeps copies of both
// machines; 4 puts those copies back.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "check.h"
#include "machine_invariants.h"
#include "platform/machine/host.h"
#include "platform/machine/machine.h"
#include "platform/machine/text_writer.h"
#include "platform/services/console.h"
#include "support/scripted_host.h"
#include "text_state.h"

namespace {

using perudan::console::PrintArg;
using perudan::fuzz::check;
using perudan::machine::Machine;

double value_of(std::uint16_t bits) {
  constexpr double kSpecial[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(), -0.0, 1e300, 5e-324, 4503599627370496.5,
                                 -0.0000005};
  if (bits >= 0x8000 && bits < 0x8008) return kSpecial[bits - 0x8000];
  return static_cast<std::int16_t>(bits) / 1000.0;
}

// A fixed format keeps its bytes where they are for the rest of the
// process, as a converted literal does: each is kept once, never freed,
// in a set whose nodes never move (up to a bound; beyond it the format
// is passed as not fixed).
const std::string* fixed_copy(const std::string& format) {
  static std::unordered_set<std::string> kept;
  if (kept.size() >= 1u << 16 && !kept.contains(format)) return nullptr;
  return &*kept.insert(format).first;
}

void print(Machine& m, perudan::machine::Host& host, const std::string& format, const std::vector<PrintArg>& args,
           bool fixed, bool as_readout, bool by_pieces) {
  perudan::machine::ScopedPlatform bind{m, host};
  if (by_pieces) {
    perudan::console::print_formatted_by_pieces(format, args);
  } else if (const std::string* kept = fixed ? fixed_copy(format) : nullptr) {
    if (as_readout && args.size() == 1)
      perudan::console::print_fixed_number(*kept, args[0].number);
    else
      perudan::console::print_formatted(*kept, args, true);
  } else {
    perudan::console::print_formatted(format, args);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t* p = data;
  const std::uint8_t* const end = data + size;
  if (p == end) return 0;
  std::vector<std::string> formats(*p++ % 4 + 1);
  std::vector<int> numbers(formats.size());
  for (std::size_t f = 0; f < formats.size(); ++f) {
    if (p == end) return 0;
    const std::size_t length = *p++ % 24;
    for (std::size_t i = 0; i < length && p != end; ++i, ++p) {
      if (*p == 0x01) {
        formats[f] += "%f";
        ++numbers[f];
      } else {
        formats[f] += *p == 0x02 || *p == '%' ? std::string("%%") : std::string(1, static_cast<char>(*p));
      }
    }
  }
  perudan::test_support::ScriptedHost host;
  auto run = std::make_unique<Machine>(), reference = std::make_unique<Machine>();
  auto run_copy = std::make_unique<Machine>(), reference_copy = std::make_unique<Machine>();
  while (p != end) {
    const std::uint8_t step = *p++;
    const auto left = static_cast<std::size_t>(end - p);
    if (step % 5 == 0) {
      if (left < 2) break;
      perudan::fuzz::place_cursors(p, *run, *reference);
      p += 2;
    } else if (step % 5 == 1) {
      const std::size_t length = std::min<std::size_t>(step / 5, left);
      const std::string_view bytes(reinterpret_cast<const char*>(p), length);
      perudan::machine::write_text(*run, bytes);
      perudan::machine::write_text(*reference, bytes);
      p += length;
    } else if (step % 5 == 2) {
      const std::size_t f = step / 5 % formats.size();
      const bool fixed = step / 5 / formats.size() % 2 == 1;
      const bool as_readout = step / 5 / formats.size() / 2 % 2 == 1;
      if (left < 2 * static_cast<std::size_t>(numbers[f])) break;
      std::vector<PrintArg> args;
      for (int k = 0; k < numbers[f]; ++k, p += 2) args.emplace_back(value_of(static_cast<std::uint16_t>(p[0] << 8 | p[1])));
      print(*run, host, formats[f], args, fixed, as_readout, false);
      print(*reference, host, formats[f], args, fixed, as_readout, true);
    } else if (step % 5 == 3) {
      *run_copy = *run;
      *reference_copy = *reference;
    } else {
      *run = *run_copy;
      *reference = *reference_copy;
    }
    check(perudan::fuzz::same_text_state(*run, *reference), "printf leaves what printf piece by piece leaves");
  }
  perudan::fuzz::check_text_plane(*run);
  return 0;
}
