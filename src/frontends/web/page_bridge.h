// The calls between the web front-end and its page (page.js), which owns
// the canvas, the keyboard and the timers. The asynchronous ones suspend
// the program (Asyncify) and give the browser back until the page resumes
// it, so a waiting program runs no code at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace perudan::frontends::page {

// Moves up to `capacity` bytes of typed input (UTF-8 text and control
// bytes, whole characters only) into `buffer`; returns how many.
int take_input(std::uint8_t* buffer, int capacity);

// Suspends until the page has input to take (at once if it has some).
void wait_for_input();

// Suspends until the display's frame before whose end `ms` milliseconds
// from now have passed (a page out of sight, which has no frames: until
// the time, in whole milliseconds rounded up); none or less only lets the
// browser draw and handle events.
void sleep_for(double ms);

// How long until what is drawn now is seen: the time to the display's
// next frame while the page waits for frames, otherwise 0.
double until_next_frame();

// Puts the width x height RGBA pixels at (x, y) on the canvas, from
// `rows`: the screen's rows from y on, each a whole screen wide.
void present(const std::uint8_t* rows, int x, int y, int width, int height);

// A flight of the session's trace has ended: the page's CSV download has
// something to save (the page asks for its text, perudan_web_trace_part):
// the flights kept, and how many older ones were dropped for them.
void trace_grew(int kept_flights, int dropped_flights);

// A flight begins (true) or has ended (false): the page says so once
// each, nothing during it.
void flight(bool begun);

// Whether fast-forward (F9) is held.
bool fast_forward();

// The pause keys (F8 and F7, and their buttons) pressed since the last
// call, in order: 'P' for pause, 'S' for a step.
std::string take_host_keys();

// The flight has been held (F8) or goes on.
void set_paused(bool paused);

// A row of the flights table has come (perudan_web_flights_csv), or the
// settings the Result screen shows have changed (perudan_web_settings).
void flights_grew();
void settings_shown();

// The text plane for the page's text copy (screen_text.h): the rows joined
// by '\n'; `highlight_count` spans of three ints (row, first, end); the
// row (-1: none) and character where a typed line goes.
void show_text(std::string_view rows, const int* highlights, int highlight_count, int input_row, int input_at);

// Whether the wait that follows takes any key (a tap on the screen gives
// one), not a particular key or a typed line.
void set_any_key(bool any_key);

// "waiting" or "running", for the canvas's data-state.
void set_state(const char* state);

}  // namespace perudan::frontends::page
