#include "platform/services/flight_log.h"

#include "platform/services/format_float.h"

namespace perudan::flight_log {

namespace {

Listener* g_listener = nullptr;

// The readout's own conversion: printf's "%f" of the float passed as a
// double.
std::string as_printed(float value) {
  char buffer[console::kMaxFormattedLength];
  return std::string(console::format_f(value, buffer));
}

}  // namespace

ScopedListener::ScopedListener(Listener& listener) : previous_(g_listener) { g_listener = &listener; }

ScopedListener::~ScopedListener() { g_listener = previous_; }

void readout_shown(float time, float x, float y, float speed_x, float speed_y, float speed) {
  if (g_listener == nullptr) return;
  g_listener->readout_shown(
      {as_printed(time), as_printed(x), as_printed(y), as_printed(speed_x), as_printed(speed_y), as_printed(speed)});
}

void ball_drawn() {
  if (g_listener != nullptr) g_listener->ball_drawn();
}

void flight_ended() {
  if (g_listener != nullptr) g_listener->flight_ended();
}

}  // namespace perudan::flight_log
