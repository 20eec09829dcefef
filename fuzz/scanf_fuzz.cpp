// scanf("%f") and its line buffer under any typed keys, called again and
// again as the Settings menu does (a line without a number is dropped).
// Each call stores exactly the number its taken characters spell, or
// stores nothing and took no digit; the buffer keeps its shape; the run
// ends only at the end of the keys, on a break or on an overflow fault.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "check.h"
#include "machine_invariants.h"
#include "platform/services/console.h"
#include "platform/machine/host.h"
#include "platform/machine/machine.h"
#include "platform/services/number_scan.h"
#include "platform/machine/run_end.h"
#include "support/scripted_host.h"

namespace {

using perudan::fuzz::check;
using perudan::machine::Machine;

// scanf never stores a NaN (it reads only digits), so this marks "untouched".
constexpr std::uint32_t kUntouchedBits = 0x7FC0'1234;

std::uint32_t bits_of(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

bool is_space(std::uint8_t b) { return b == ' ' || (b >= 9 && b <= 13); }

std::size_t skip_spaces(const Machine& m, std::size_t from) {
  while (from < m.line_length && is_space(m.line[from])) ++from;
  return from;
}

// The characters strtod reads from `taken` must be all of it, but for an
// exponent mark left without digits ("1e", "2E+"), which scanf takes too.
void check_taken_number(std::string_view taken, float stored) {
  const std::string text(taken);
  char* end = nullptr;
  const double parsed = std::strtod(text.c_str(), &end);
  std::string_view rest(end, text.c_str() + text.size() - end);
  if (!rest.empty() && (rest[0] == 'e' || rest[0] == 'E')) rest.remove_prefix(1);
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) rest.remove_prefix(1);
  check(rest.empty(), "scanf takes a number strtod reads whole");
  if (std::fabs(parsed) <= FLT_MAX)
    check(bits_of(stored) == bits_of(static_cast<float>(parsed)), "the stored value is the taken number");
  else
    check(std::isinf(parsed) && std::isinf(stored), "beyond double range a number is stored as an infinity");
}

void check_no_digit(std::string_view taken) {
  for (const char c : taken) check(c < '0' || c > '9', "scanf returning 0 took no digit");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto machine = std::make_unique<Machine>();
  Machine& m = *machine;
  perudan::test_support::ScriptedHost host(std::string_view(reinterpret_cast<const char*>(data), size));
  perudan::machine::ScopedPlatform bind(m, host);
  try {
    for (;;) {
      // Where the number starts: after the blanks left in the buffer, or
      // at the front of a new line when nothing else is left.
      const std::size_t left = skip_spaces(m, m.line_read);
      const bool new_line = left == m.line_length;

      float value;
      std::memcpy(&value, &kUntouchedBits, sizeof value);
      const int result = perudan::console::scanf("%f", &value);

      perudan::fuzz::check_line_buffer(m);
      perudan::fuzz::check_text_plane(m);
      check(m.line_length > 0 && m.line[m.line_length - 1] == '\n', "a typed line ends in its line end");
      const std::size_t start = new_line ? skip_spaces(m, 0) : left;
      check(start <= m.line_read, "scanf reads forwards from the number's start");
      const std::string_view taken(reinterpret_cast<const char*>(m.line.data()) + start, m.line_read - start);
      check(taken.size() <= perudan::console::kMaxNumberLength, "at most 64 characters taken");

      if (result == 1) {
        check(!taken.empty(), "a stored number was taken from the buffer");
        check_taken_number(taken, value);
        continue;
      }
      check(result == 0, "scanf returns 0 or 1");
      check(bits_of(value) == kUntouchedBits, "scanf returning 0 stores nothing");
      check_no_digit(taken);
      perudan::console::discard_typed_line();
    }
  } catch (const perudan::machine::RunEnd& end) {
    // 0: the keys ran out; 130: a break; 132: a number too large for a float.
    check(end.status == 0 || end.status == perudan::machine::kStatusBreak || end.status == 132,
          "scanf ends the run only at the end of the keys, on a break or an overflow");
  }
  perudan::fuzz::check_line_buffer(m);
  perudan::fuzz::check_text_plane(m);
  return 0;
}
