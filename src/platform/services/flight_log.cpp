#include "platform/services/flight_log.h"

#include <algorithm>
#include <vector>

#include "platform/services/format_float.h"

namespace perudan::flight_log {

namespace {

std::vector<Listener*>& listeners() {
  static std::vector<Listener*> all;
  return all;
}

// The readout's own conversion: printf's "%f" of the float passed as a
// double.
std::string as_printed(float value) {
  char buffer[console::kMaxFormattedLength];
  return std::string(console::format_f(value, buffer));
}

}  // namespace

ScopedListener::ScopedListener(Listener& listener) : listener_(&listener) { listeners().push_back(listener_); }

ScopedListener::~ScopedListener() {
  auto& all = listeners();
  all.erase(std::find(all.begin(), all.end(), listener_));
}

void readout_shown(float time, float x, float y, float speed_x, float speed_y, float speed) {
  if (listeners().empty()) return;
  const Readout values{as_printed(time), as_printed(x),       as_printed(y),
                       as_printed(speed_x), as_printed(speed_y), as_printed(speed)};
  for (Listener* listener : listeners()) listener->readout_shown(values);
}

void ball_drawn() {
  for (Listener* listener : listeners()) listener->ball_drawn();
}

void flight_ended() {
  for (Listener* listener : listeners()) listener->flight_ended();
}

}  // namespace perudan::flight_log
