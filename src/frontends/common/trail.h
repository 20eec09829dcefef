// The balls of the flight on screen, each with the readout of its instant,
// for the probe: a click or tap on a ball shows what the live readout
// printed for it. The trail is the last Plot's: a new flight's first
// readout clears it, as the Plot has cleared the screen by then.
#pragma once

#include <string>
#include <vector>

#include "platform/services/flight_log.h"

namespace perudan::frontends {

struct TrailBall {
  flight_log::Readout values;  // as the readout printed them
  flight_log::Ball ball;
  int flight;     // of the session, from 1, as in the trace
  int trace_row;  // its row in the trace, from 1 after the header
};

class Trail : public flight_log::Listener {
 public:
  void readout_shown(const flight_log::Readout& values) override {
    if (ended_) balls_.clear();
    ended_ = false;
    last_ = values;
    ++rows_;
  }
  void ball_drawn(const flight_log::Ball& ball) override { balls_.push_back({last_, ball, flight_, rows_}); }
  void flight_ended() override {
    ended_ = true;
    ++flight_;
  }

  const std::vector<TrailBall>& balls() const { return balls_; }

  // The ball whose centre is nearest the point (x, y) of the screen, in
  // pixels from its top-left corner (pixel i spans i to i + 1), within
  // `reach` pixels of it; -1 for none. Of balls as near, the last drawn,
  // which is on top.
  int nearest(double x, double y, double reach = 3) const;

 private:
  std::vector<TrailBall> balls_;
  flight_log::Readout last_{};
  int flight_ = 1;
  int rows_ = 0;
  bool ended_ = false;
};

// A ball's values as the readout printed them, as one line: "t 0.200000 s,
// x 5.000002 m, y 8.464253 m, vx 25.000010 m/s, vy 41.341267 m/s, v
// 48.312534 m/s (flight 1, trace row 2)".
std::string probe_line(const TrailBall& ball);

}  // namespace perudan::frontends
