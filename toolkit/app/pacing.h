// The frame pacing schedule: a fixed period with no catch-up.
//
// FramePacer holds only arithmetic; the time and the sleep come from a
// PacingClock, so the schedule can be driven by a fake clock in tests and by the
// monotonic clock with an absolute-deadline sleep in the frame loop. Main thread
// only. A sleep that ends early (a close was requested) is simply not resumed.
#pragma once

namespace ofdetail {

class PacingClock {
 public:
  virtual ~PacingClock() = default;
  // Nanoseconds on a clock that never goes back.
  virtual long long nowNs() = 0;
  // Sleeps until the absolute time deadlineNs; may return early.
  virtual void sleepUntilNs(long long deadlineNs) = 0;
};

class FramePacer {
 public:
  // Whole nanoseconds of one frame at fps frames per second, computed in double
  // from the rate as a float: 60 gives 16 666 666.
  static long long periodForRate(int fps);

  // Starts the schedule: the first wake is one period after nowNs. A rate of 0
  // or below switches the pacing off (there is no period to wait for).
  void setFrameRate(int fps, long long nowNs);

  // Once per frame, between drawing and the swap. If the wake time lies ahead,
  // sleeps until it. The wake time then moves on by one period; when that too
  // lies in the past (the frame ran more than a period late), the schedule
  // restarts one period from now, so missed frames are never made up in a burst.
  void wait(PacingClock& clock);

  bool active() const { return active_; }
  long long periodNs() const { return periodNs_; }
  long long wakeNs() const { return wakeNs_; }

 private:
  bool active_ = false;
  long long periodNs_ = 0;
  long long wakeNs_ = 0;
};

}  // namespace ofdetail
