#include "frontends/terminal/link_meter.h"

#include <algorithm>

#include "frontends/common/frame_pacer.h"

namespace perudan::frontends {

namespace {

double seconds(LinkMeter::Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

double LinkMeter::backlog(Clock::time_point now) const {
  if (rate_ == 0) return backlog_;
  return std::max(0.0, backlog_ - rate_ * seconds(now - at_));
}

void LinkMeter::sent(std::size_t bytes, std::size_t late, Clock::duration waited, Clock::time_point now) {
  if (bytes == 0) return;
  // Before any rate is known, nothing drains in the estimate: a pause
  // long enough for any link a person uses lets it catch up.
  double before = rate_ == 0 && now - at_ > kIdle ? 0.0 : backlog(now - waited);
  if (late > 0) {
    // Refused: the queue was full when the first of the late bytes came,
    // and stays full while the terminal takes them as fast as it reads.
    capacity_ = std::max(capacity_, before + static_cast<double>(bytes - late));
    if (waited > std::chrono::milliseconds(1)) rate_ = static_cast<double>(late) / seconds(waited);
    backlog_ = capacity_;
  } else {
    backlog_ = before + static_cast<double>(bytes);
  }
  at_ = now;
}

void LinkMeter::queued(std::size_t bytes, Clock::time_point now) {
  if (bytes > 0) counted_ = true;
  if (!counted_) return;
  backlog_ = static_cast<double>(bytes);
  at_ = now;
}

bool LinkMeter::behind(Clock::time_point now) const {
  // The terminal's own count: anything still queued holds a frame back.
  if (counted_ && rate_ == 0) return backlog(now) > 0;
  return rate_ > 0 && backlog(now) > rate_ * seconds(kFramePeriod);
}

}  // namespace perudan::frontends
