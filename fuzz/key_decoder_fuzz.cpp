// The terminal key decoder on any byte stream, cut into bursts with a
// pause (the ESC timeout) after each. Whatever came before, a pause (and
// one more where an answer was cut short) leaves it waiting for nothing,
// and afterwards a known sequence is consumed
// whole and a plain key comes through alone.
//
// Input: a burst length (one byte, taken modulo 16; with its top bit set
// the terminal's answers are awaited first), that many bytes, and again to
// the end.
#include <algorithm>
#include <cstdint>
#include <string>

#include "check.h"
#include "frontends/terminal/key_decoder.h"

namespace {

using perudan::fuzz::check;

// Every key byte the console services get is one a terminal key can stand
// for: LF and DEL arrive as Return and Backspace.
void check_keys(const std::string& keys, std::size_t bytes_fed) {
  // A byte yields at most one Shift-JIS pair (a broken UTF-8 character
  // shows as the substitute mark).
  check(keys.size() <= 2 * bytes_fed, "at most two key bytes per byte");
  for (const char key : keys) {
    check(key != '\n', "LF never reaches the program");
    check(key != '\x7f', "DEL never reaches the program");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  perudan::frontends::KeyDecoder decoder;
  std::string keys;
  std::size_t bytes_fed = 0;
  for (std::size_t i = 0; i < size;) {
    const std::size_t burst_end = std::min(size, i + 1 + data[i] % 16);
    if (data[i] & 0x80) decoder.expect_reply();
    for (++i; i < burst_end; ++i, ++bytes_fed) decoder.feed(data[i], &keys);
    decoder.timeout(&keys);
    // An answer cut short waits for its rest once more, for longer.
    if (decoder.waiting()) {
      check(decoder.timeout_ms() == perudan::frontends::KeyDecoder::kAnswerRestMs, "only an answer's rest is awaited");
      decoder.timeout(&keys);
    }
    check(!decoder.waiting(), "a pause (and one more after a cut answer) leaves nothing held back");
    check(decoder.timeout_ms() == perudan::frontends::KeyDecoder::kEscapeTimeoutMs, "a pause ends the wait for answers");
  }
  check_keys(keys, bytes_fed);

  // Ctrl-Up, an unknown key, leaves no byte behind; the keypad's Enter is
  // Return; then a letter is just itself.
  std::string after;
  for (const char byte : std::string("\x1b[1;5A\x1bOMq")) decoder.feed(static_cast<std::uint8_t>(byte), &after);
  check(after == "\rq", "after a pause the decoder starts afresh");
  return 0;
}
