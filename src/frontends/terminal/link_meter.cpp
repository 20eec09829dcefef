/*
 * Estimates how busy the link is: sent() turns refused writes into a rate and two deadlines, which
 * behind() checks along with the latest queued() count.
 */
#include "frontends/terminal/link_meter.h"

#include <algorithm>

#include "frontends/common/frame_pacer.h"

namespace perudan::frontends {

namespace {

double seconds(LinkMeter::Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

void LinkMeter::sent(std::size_t bytes, std::size_t late, Clock::duration waited, Clock::time_point now) {
  if (bytes == 0) return;
  since_refusal_ += static_cast<double>(bytes);
  if (late > 0) {
    // Needs an earlier refusal and a strictly later time, so the division is never by zero; 6000
    // bytes over 2 s give 3000.
    if (refused_ && now - last_refusal_ < kLongestSample && now > last_refusal_)
      rate_ = since_refusal_ / seconds(now - last_refusal_);
    refused_ = true;
    last_refusal_ = now;
    since_refusal_ = 0;
    hold_until_ = now + waited;
    free_at_ = now;
  }
  if (rate_ > 0) {
    // At rate_ 3000, 4500 bytes book 4500 / (0.75 * 3000) = 2 s.
    const auto carried = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(late > 0 ? late : bytes) / (kShare * rate_)));
    // Time already idled earns no credit.
    free_at_ = std::max(free_at_, now) + carried;
  }
}

void LinkMeter::queued(std::size_t bytes) {
  if (bytes > 0) counted_ = true;
  queued_ = bytes;
}

bool LinkMeter::behind(Clock::time_point now) const {
  if (counted_ && queued_ > 0) return true;
  return now < hold_until_ || (rate_ > 0 && free_at_ - now > kFramePeriod);
}

}  // namespace perudan::frontends
