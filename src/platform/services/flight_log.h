// What the Plot shows of each instant of a flight, for whoever follows it
// outside the program (the trace file, a download, the real-time pacer):
// the Plot reports where it prints the live readout, where it draws the
// ball and where the flight ends; the Result screen reports the values it
// shows (the flights table). Each listener hears every report, in the
// order they began to listen; with nobody listening a report costs one
// test.
#pragma once

#include <array>
#include <string>

namespace perudan::flight_log {

// The six values of the live readout as the Plot gives them to its "%f"
// (24 bytes, so that keeping every instant costs little): time (s),
// horizontal and vertical position (m), horizontal, vertical and resultant
// speed (m/s).
using Readout = std::array<float, 6>;

// Where a ball is drawn: the box of its disc in screen pixels, corners
// included, as the Plot hands it to _ellipse.
struct Ball {
  int x0, y0, x1, y1;
};

// What the Result screen shows of a flight and the settings, as it gives
// them to its "%f": the settings block (degrees, m/s, and the drawing
// interval: `interval_mode` 0 for a fixed interval of `interval` s, 1 High,
// 2 Middle, 3 Slow), the highest point's time (s) and height (m), and the
// return to height 0's time (s) and distance (m); and where the axis lies,
// `centre_line` 1 upper, 2 middle, 3 lower.
struct Result {
  float angle, speed;
  int interval_mode;
  float interval;
  float top_time, top_height;
  float zero_time, zero_distance;
  int centre_line;
};

// A value as the readout prints it: "%f" of the float passed as a double.
std::string as_printed(float value);

class Listener {
 public:
  virtual ~Listener() = default;
  // The live readout of the next instant has been printed.
  virtual void readout_shown(const Readout& values) = 0;
  // The ball of that instant is drawn: reported as its drawing starts,
  // since showing it may end the run (a closed window, a break).
  virtual void ball_drawn(const Ball& ball) = 0;
  // The flight run has ended; the Result screen comes next.
  virtual void flight_ended() = 0;
  // The Result screen is shown: after each flight, and again after "+",
  // "-" or the Settings menu.
  virtual void result_shown(const Result& /*values*/) {}
};

// Makes `listener` hear the reports for the life of the object, besides
// those already listening.
class ScopedListener {
 public:
  explicit ScopedListener(Listener& listener);
  ~ScopedListener();
  ScopedListener(const ScopedListener&) = delete;
  ScopedListener& operator=(const ScopedListener&) = delete;

 private:
  Listener* listener_;
};

// The reports, called by the Plot.
void readout_shown(float time, float x, float y, float speed_x, float speed_y, float speed);
void ball_drawn(const Ball& ball);
void flight_ended();
// Called by the Result screen.
void result_shown(const Result& values);

}  // namespace perudan::flight_log
