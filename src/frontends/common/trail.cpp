/*
 * Finds the stored ball nearest a point by scanning them all, and turns one ball with its readout
 * into a line of text.
 */
#include "frontends/common/trail.h"

namespace perudan::frontends {

int Trail::nearest(double x, double y, double reach) const {
  int found = -1;
  // Squared distances are compared, so no root is needed. Starting from the squared reach makes
  // the limit inclusive: with reach 3, a centre 3 pixels away gives 9 <= 9 and is found.
  double best = reach * reach;
  for (int i = 0; i < static_cast<int>(balls_.size()); ++i) {
    const flight_log::Ball& b = balls_[i].ball;
    // The disc covers pixels x0 to x1: its centre lies half a pixel on.
    const double dx = x - (b.x0 + b.x1 + 1) / 2.0, dy = y - (b.y0 + b.y1 + 1) / 2.0;
    const double distance = dx * dx + dy * dy;
    if (distance <= best) {
      best = distance;
      found = i;
    }
  }
  return found;
}

std::string probe_line(const TrailBall& ball) {
  static const char* const kNames[] = {"t ", ", x ", ", y ", ", vx ", ", vy ", ", v "};
  static const char* const kUnits[] = {" s", " m", " m", " m/s", " m/s", " m/s"};
  std::string line;
  for (int i = 0; i < 6; ++i) line += kNames[i] + flight_log::as_printed(ball.values[i]) + kUnits[i];
  return line + " (flight " + std::to_string(ball.flight) + ", trace row " + std::to_string(ball.trace_row) + ")";
}

}  // namespace perudan::frontends
