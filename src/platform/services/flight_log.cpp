#include "platform/services/flight_log.h"

#include "platform/services/format_float.h"

namespace perudan::flight_log {

namespace {

Listener* g_listener = nullptr;

}  // namespace

std::string as_printed(float value) {
  char buffer[console::kMaxFormattedLength];
  return std::string(console::format_f(value, buffer));
}

ScopedListener::ScopedListener(Listener& listener) : previous_(g_listener) { g_listener = &listener; }

ScopedListener::~ScopedListener() { g_listener = previous_; }

void readout_shown(float time, float x, float y, float speed_x, float speed_y, float speed) {
  if (g_listener == nullptr) return;
  g_listener->readout_shown({time, x, y, speed_x, speed_y, speed});
}

void ball_drawn() {
  if (g_listener != nullptr) g_listener->ball_drawn();
}

void flight_ended() {
  if (g_listener != nullptr) g_listener->flight_ended();
}

}  // namespace perudan::flight_log
