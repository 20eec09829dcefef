// What the Plot shows of each instant of a flight, for whoever follows it
// outside the program (the trace file, a download, the real-time pacer):
// the Plot reports where it prints the live readout, where it draws the
// ball and where the flight ends. Each listener hears every report, in the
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

// A value as the readout prints it: "%f" of the float passed as a double.
std::string as_printed(float value);

class Listener {
 public:
  virtual ~Listener() = default;
  // The live readout of the next instant has been printed.
  virtual void readout_shown(const Readout& values) = 0;
  // The ball of that instant is drawn: reported as its drawing starts,
  // since showing it may end the run (a closed window, a break).
  virtual void ball_drawn() = 0;
  // The flight run has ended; the Result screen comes next.
  virtual void flight_ended() = 0;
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
void ball_drawn();
void flight_ended();

}  // namespace perudan::flight_log
