/*
 * Keeps one process-wide list of listener pointers, which scoped objects join and leave, and
 * forwards each report to its entries synchronously, in list order.
 */
#include "platform/services/flight_log.h"

#include <algorithm>
#include <vector>

#include "platform/services/format_float.h"

namespace perudan::flight_log {

namespace {

// Built on first use, so a listener registered during static initialisation finds it ready.
std::vector<Listener*>& listeners() {
  static std::vector<Listener*> all;
  return all;
}

}  // namespace

std::string as_printed(float value) {
  char buffer[console::kMaxFormattedLength];
  // The text ends at the buffer's end (0.5 fills the last 8 bytes), so the returned view is
  // copied.
  return std::string(console::format_f(value, buffer));
}

ScopedListener::ScopedListener(Listener& listener) : listener_(&listener) { listeners().push_back(listener_); }

ScopedListener::~ScopedListener() {
  auto& all = listeners();
  // The constructor's push guarantees a match; erasing keeps the others' order.
  all.erase(std::find(all.begin(), all.end(), listener_));
}

void readout_shown(float time, float x, float y, float speed_x, float speed_y, float speed) {
  const Readout values{time, x, y, speed_x, speed_y, speed};
  // A listener must not register or unregister here: that would invalidate the loop's iterators.
  for (Listener* listener : listeners()) listener->readout_shown(values);
}

void ball_drawn(const Ball& ball) {
  for (Listener* listener : listeners()) listener->ball_drawn(ball);
}

void flight_ended() {
  for (Listener* listener : listeners()) listener->flight_ended();
}

void result_shown(const Result& values) {
  for (Listener* listener : listeners()) listener->result_shown(values);
}

}  // namespace perudan::flight_log
