/*
 * Carries the program's calls to the page's JavaScript object and brings the answers back. The
 * JavaScript bodies receive plain numbers: a pointer is a byte offset into the program's memory, a
 * bool goes as 0 or 1. The functions in the page namespace wrap them and convert bools and
 * strings. Input and pixel buffers reach the page as views of that memory, not copies, so they
 * hold good only during the call.
 */
#include "frontends/web/page_bridge.h"

#include <emscripten.h>

#include "platform/machine/machine.h"

// Module.perudanPage is the page's object for this instance of the program.
EM_JS(int, perudan_page_take_input, (std::uint8_t * buffer, int capacity),
      { return Module.perudanPage.takeInput(HEAPU8.subarray(buffer, buffer + capacity)); });
// The C++ caller stays suspended until the awaited promise settles; the plain EM_JS calls return
// without giving the browser back.
EM_ASYNC_JS(void, perudan_page_wait_for_input, (), { await Module.perudanPage.waitForInput(); });
EM_ASYNC_JS(void, perudan_page_sleep_for, (double ms), { await Module.perudanPage.sleepFor(ms); });
EM_JS(double, perudan_page_until_next_frame, (), { return Module.perudanPage.untilNextFrame(); });
EM_JS(void, perudan_page_present, (const std::uint8_t* rows, int bytes, int x, int y, int width, int height), {
  Module.perudanPage.present(HEAPU8.subarray(rows, rows + bytes), x, y, width, height);
});
EM_JS(void, perudan_page_trace_grew, (int kept, int dropped), { Module.perudanPage.traceGrew(kept, dropped); });
EM_JS(void, perudan_page_flight, (int begun), { Module.perudanPage.flight(begun !== 0); });
EM_JS(void, perudan_page_show_text,
      (const char* rows, int length, const int* highlights, int highlight_count, int input_row, int input_at), {
        const spans = [];
        for (let i = 0; i < highlight_count; ++i) {
          // HEAP32 is indexed in ints, a pointer in bytes, hence >> 2: address 1024 is entry 256,
          // and span 2 starts at 256 + 3 * 2 = 262.
          const at = (highlights >> 2) + 3 * i;
          spans.push({ row: HEAP32[at], first: HEAP32[at + 1], end: HEAP32[at + 2] });
        }
        Module.perudanPage.showText(UTF8ToString(rows, length).split('\n'), spans, { row: input_row, at: input_at });
      });
EM_JS(int, perudan_page_fast_forward, (), { return Module.perudanPage.fastForward ? 1 : 0; });
// No terminator is written, so the returned count alone tells the length; keys past the capacity
// are cut off.
EM_JS(int, perudan_page_take_host_keys, (char* buffer, int capacity), {
  const keys = Module.perudanPage.takeHostKeys().slice(0, capacity);
  for (let i = 0; i < keys.length; ++i) HEAPU8[buffer + i] = keys.charCodeAt(i);
  return keys.length;
});
EM_JS(void, perudan_page_set_paused, (int paused), { Module.perudanPage.setPaused(paused !== 0); });
EM_JS(void, perudan_page_flights_grew, (), { Module.perudanPage.flightsGrew(); });
EM_JS(void, perudan_page_settings_shown, (), { Module.perudanPage.settingsShown(); });
EM_JS(void, perudan_page_set_any_key, (int any_key), { Module.perudanPage.anyKey = any_key !== 0; });
// With no length given, the text is read up to a zero byte, so `state` must be zero-terminated,
// unlike the rows of show_text.
EM_JS(void, perudan_page_set_state, (const char* state), { Module.perudanPage.setState(UTF8ToString(state)); });

namespace perudan::frontends::page {

int take_input(std::uint8_t* buffer, int capacity) { return perudan_page_take_input(buffer, capacity); }
void wait_for_input() { perudan_page_wait_for_input(); }
void sleep_for(double ms) { perudan_page_sleep_for(ms); }
double until_next_frame() { return perudan_page_until_next_frame(); }
void present(const std::uint8_t* rows, int x, int y, int width, int height) {
  // Whole screen rows are passed even for a narrow rectangle, at four bytes a pixel: 16 rows of a
  // 640-pixel screen are 640 * 4 * 16 = 40960 bytes.
  perudan_page_present(rows, machine::kScreenWidth * 4 * height, x, y, width, height);
}
void trace_grew(int kept_flights, int dropped_flights) { perudan_page_trace_grew(kept_flights, dropped_flights); }
void flight(bool begun) { perudan_page_flight(begun ? 1 : 0); }
void show_text(std::string_view rows, const int* highlights, int highlight_count, int input_row, int input_at) {
  perudan_page_show_text(rows.data(), static_cast<int>(rows.size()), highlights, highlight_count, input_row, input_at);
}
bool fast_forward() { return perudan_page_fast_forward() != 0; }
std::string take_host_keys() {
  char keys[64];
  // The call is an argument, so it has filled `keys` before the string copies them.
  return std::string(keys, static_cast<std::size_t>(perudan_page_take_host_keys(keys, sizeof keys)));
}
void set_paused(bool paused) { perudan_page_set_paused(paused ? 1 : 0); }
void flights_grew() { perudan_page_flights_grew(); }
void settings_shown() { perudan_page_settings_shown(); }
void set_any_key(bool any_key) { perudan_page_set_any_key(any_key ? 1 : 0); }
void set_state(const char* state) { perudan_page_set_state(state); }

}  // namespace perudan::frontends::page
