// The flight's own clock for --pace=real: the time of the ball just drawn,
// read where the user reads it, from the live readout ("現在の時間" on
// text row 3, printed before each ball). The program keeps the time in its
// own state, which the machine does not hold; the readout is what the old
// machine showed of it.
#pragma once

#include <optional>

#include "frontends/common/frame_pacer.h"
#include "platform/machine/machine.h"

namespace perudan::frontends {

// Seconds of flight the readout shows; none when it shows no time.
std::optional<double> readout_seconds(const machine::Machine& machine);

// One ball done at `now`: in real time by the readout's clock (when it
// shows one), else by balls per frame.
FrameStep pace_ball(FramePacer& pacer, const machine::Machine& machine, PacerClock::time_point now);

}  // namespace perudan::frontends
