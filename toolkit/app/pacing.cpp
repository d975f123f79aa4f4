// The frame pacing schedule (see pacing.h for the rules).
#include "app/pacing.h"

namespace ofdetail {

long long FramePacer::periodForRate(int fps) {
  // The float step is deliberate: the rate is handled as a float everywhere
  // else, and 1e9 / 60.0f in double cut to whole ns is the period frames keep.
  return static_cast<long long>(1e9 / static_cast<double>(static_cast<float>(fps)));
}

void FramePacer::setFrameRate(int fps, long long nowNs) {
  if (fps <= 0) {
    active_ = false;
    periodNs_ = 0;
    wakeNs_ = 0;
    return;
  }
  active_ = true;
  periodNs_ = periodForRate(fps);
  wakeNs_ = nowNs + periodNs_;
}

void FramePacer::wait(PacingClock& clock) {
  if (!active_) return;
  long long now = clock.nowNs();
  if (wakeNs_ > now) {
    clock.sleepUntilNs(wakeNs_);
    // Read again: a sleep can overrun (the process was stopped, the machine
    // was busy), and the restart rule below must see the time it ended.
    now = clock.nowNs();
  }
  wakeNs_ += periodNs_;
  if (wakeNs_ < now) wakeNs_ = now + periodNs_;
}

}  // namespace ofdetail
