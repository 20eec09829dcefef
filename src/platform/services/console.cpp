#include "platform/services/console.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

#include "platform/services/extended.h"
#include "platform/machine/host.h"
#include "platform/machine/keyboard.h"
#include "platform/services/number_scan.h"
#include "platform/machine/sjis.h"
#include "platform/machine/text_writer.h"

namespace perudan::console {

namespace {

using machine::Machine;

std::uint8_t take_key(Machine& m) {
  if (m.keys.empty()) machine::bound_host().wait_for_key(m);
  assert(!m.keys.empty() && "wait_for_key returned with no key");
  const std::uint8_t key = m.keys.front();
  m.keys.pop_front();
  machine::end_run_on_break(key);
  return key;
}

bool is_space(std::uint8_t b) { return b == ' ' || (b >= 9 && b <= 13); }

// A number as scan_number takes it. strtod reads the C locale's point
// (the window sets only the character type) and gives an infinity beyond
// the double range.
double scanned_double(std::string_view number) {
  char text[kMaxNumberLength + 1];
  const std::size_t length = std::min(number.size(), kMaxNumberLength);
  std::copy_n(number.data(), length, text);
  text[length] = '\0';
  return std::strtod(text, nullptr);
}

void echo(Machine& m, std::initializer_list<std::uint8_t> bytes) {
  write_text(m, std::string_view(reinterpret_cast<const char*>(bytes.begin()), bytes.size()));
}

// Columns taken by the last character of the typed line: Shift-JIS is read
// from the front to tell a trail byte from a single one.
int last_character_width(const Machine& m) {
  int width = 0;
  for (std::size_t i = 0; i < m.line_length; i += width)
    width = machine::is_sjis_lead(m.line[i]) && i + 1 < m.line_length && machine::is_sjis_trail(m.line[i + 1]) ? 2 : 1;
  return width;
}

// A new line into the buffer, echoed at the cursor and ended by Return.
// A lead byte is echoed once its trail arrives, so that the pair lands
// as one double-byte character. Typed bytes stop being taken while the
// line and its final line end would no longer fit.
void read_typed_line(Machine& m) {
  struct AwaitingLine {
    Machine& m;
    explicit AwaitingLine(Machine& machine) : m(machine) { m.awaiting_line = true; }
    ~AwaitingLine() { m.awaiting_line = false; }  // also when a break ends the run
  } awaiting(m);
  m.line_length = 0;
  m.line_read = 0;
  bool lead_unechoed = false;
  for (;;) {
    const std::uint8_t key = take_key(m);
    if (key == machine::kReturn) {
      if (lead_unechoed) echo(m, {m.line[m.line_length - 1]});
      echo(m, {'\n'});
      m.line[m.line_length++] = '\n';
      return;
    }
    if (key == machine::kBackspace || key == machine::kDelete) {
      if (m.line_length == 0) continue;
      if (lead_unechoed) {
        --m.line_length;
        lead_unechoed = false;
        continue;
      }
      const int width = last_character_width(m);
      m.line_length -= width;
      machine::erase_back(m, width);
      continue;
    }
    if (key < 0x20 || m.line_length + 2 > machine::kLineBufferSize) continue;
    m.line[m.line_length++] = key;
    if (lead_unechoed) {
      lead_unechoed = false;
      const std::uint8_t lead = m.line[m.line_length - 2];
      if (machine::is_sjis_trail(key)) {
        echo(m, {lead, key});
        continue;
      }
      echo(m, {lead});
    }
    if (machine::is_sjis_lead(key))
      lead_unechoed = true;
    else
      echo(m, {key});
  }
}

}  // namespace

int scanf(std::string_view format, float* value) {
  assert(format == "%f" && "scanf supports only \"%f\"");
  Machine& m = machine::bound_machine();
  for (;;) {
    while (m.line_read < m.line_length && is_space(m.line[m.line_read])) ++m.line_read;
    if (m.line_read < m.line_length) break;
    read_typed_line(m);
  }
  const std::string_view unread(reinterpret_cast<const char*>(m.line.data()) + m.line_read,
                                m.line_length - m.line_read);
  const console::NumberScan scan = console::scan_number(unread);
  m.line_read += scan.length;
  if (!scan.has_digit) return 0;
  store_number(unread.substr(0, scan.length), value);
  return 1;
}

bool is_storable_number(std::string_view text) {
  const NumberScan scan = scan_number(text);
  if (!scan.has_digit || scan.length != text.size()) return false;
  const double number = scanned_double(text);
  // Values from the largest float up to half its last step below the
  // next power of two round down to it; from there on they overflow.
  constexpr double kFirstOverflow = 0x1.ffffffp127;
  return std::isinf(number) || std::fabs(number) < kFirstOverflow;
}

void store_number(std::string_view text, float* value) { arith::store(*value, arith::Ext(scanned_double(text))); }

void discard_typed_line() {
  Machine& m = machine::bound_machine();
  while (m.line_read < m.line_length && m.line[m.line_read++] != '\n') {
  }
}

int getch() { return take_key(machine::bound_machine()); }

int kbhit() {
  Machine& m = machine::bound_machine();
  if (m.keys.empty()) machine::bound_host().poll_keys(m);
  if (m.keys.empty()) return 0;
  machine::end_run_on_break(m.keys.front());
  return 1;
}

}  // namespace perudan::console
