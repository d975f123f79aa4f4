// The pacing schedule keeps a fixed 1/60 s grid, sleeps only when the tick lies
// ahead, never catches up after a late frame, and restarts from the current time
// once a frame ran more than a period late.
#include <gtest/gtest.h>

#include <vector>

#include "app/pacing.h"

namespace {

using ofdetail::FramePacer;

constexpr long long kPeriod = 16666666;  // ns at 60 frames per second
constexpr long long kStart = 5000000000LL;

// Time stands still except when the pacer sleeps or a test moves it on.
class FakeClock : public ofdetail::PacingClock {
 public:
  long long nowNs() override { return now; }
  void sleepUntilNs(long long deadlineNs) override {
    sleeps.push_back(deadlineNs);
    if (deadlineNs > now) now = deadlineNs + overrunNs;
  }

  long long now = kStart;
  long long overrunNs = 0;  // how far past its deadline a sleep ends
  std::vector<long long> sleeps;
};

struct Fixture {
  Fixture() { pacer.setFrameRate(60, clock.now); }
  FakeClock clock;
  FramePacer pacer;
};

TEST(FramePacing, PeriodIsWholeNanosecondsOfTheRate) {
  struct Case {
    int fps;
    long long period;
  } cases[] = {{60, 16666666}, {30, 33333333}, {144, 6944444}, {7, 142857142}, {1, 1000000000}};
  for (const Case& c : cases) {
    EXPECT_EQ(FramePacer::periodForRate(c.fps), c.period) << c.fps << " fps";
  }
}

TEST(FramePacing, FirstWakeIsOnePeriodAfterSettingTheRate) {
  Fixture f;
  EXPECT_TRUE(f.pacer.active());
  EXPECT_EQ(f.pacer.periodNs(), kPeriod);
  EXPECT_EQ(f.pacer.wakeNs(), kStart + kPeriod);

  // Setting the rate again restarts the schedule from that moment.
  f.clock.now = kStart + 3 * kPeriod + 123;
  f.pacer.setFrameRate(60, f.clock.now);
  EXPECT_EQ(f.pacer.wakeNs(), kStart + 3 * kPeriod + 123 + kPeriod);
}

TEST(FramePacing, OneFrameAgainstItsTick) {
  const long long tick = kStart + kPeriod;
  struct Case {
    const char* name;
    long long frameEnd;  // when the frame reaches the wait
    bool sleeps;
    long long nextWake;
  } cases[] = {
      {"early: sleeps to the tick", tick - 5000000, true, tick + kPeriod},
      {"at the tick: no sleep", tick, false, tick + kPeriod},
      {"late by less than a period: stays on the grid", tick + 5000000, false, tick + kPeriod},
      {"late by exactly a period: the next tick is now", tick + kPeriod, false, tick + kPeriod},
      {"late by more than a period: restarts from now", tick + kPeriod + 1, false,
       tick + kPeriod + 1 + kPeriod},
      {"many periods late: still one period from now", tick + 10 * kPeriod, false,
       tick + 11 * kPeriod},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.clock.now = c.frameEnd;
    f.pacer.wait(f.clock);
    if (c.sleeps) {
      ASSERT_EQ(f.clock.sleeps.size(), 1u);
      EXPECT_EQ(f.clock.sleeps[0], tick);
    } else {
      EXPECT_TRUE(f.clock.sleeps.empty());
    }
    EXPECT_EQ(f.pacer.wakeNs(), c.nextWake);
  }
}

TEST(FramePacing, FramesOfVaryingLengthStayOnTheGridWithoutDrift) {
  Fixture f;
  const long long work[] = {0, 1000, 9000000, 16000000, 3, 16666665};
  const int frames = 600;
  for (int i = 0; i < frames; i++) {
    f.clock.now += work[i % 6];
    f.pacer.wait(f.clock);
  }
  // Every frame ended exactly on its tick: no rounding creeps in over ten seconds.
  EXPECT_EQ(f.clock.now, kStart + frames * kPeriod);
  ASSERT_EQ(f.clock.sleeps.size(), static_cast<size_t>(frames));
  for (int i = 0; i < frames; i++) EXPECT_EQ(f.clock.sleeps[i], kStart + (i + 1) * kPeriod);
}

TEST(FramePacing, AFrameFarBehindIsNotMadeUpByABurst) {
  Fixture f;
  f.clock.now += 3 * kPeriod + 2000000;  // one long frame
  const long long overrunEnd = f.clock.now;
  f.pacer.wait(f.clock);
  EXPECT_TRUE(f.clock.sleeps.empty());

  // The quick frames after it each wait a full period, counted from the check.
  for (int i = 1; i <= 5; i++) {
    f.pacer.wait(f.clock);
    EXPECT_EQ(f.clock.now, overrunEnd + i * kPeriod) << "frame " << i << " after the overrun";
  }
  EXPECT_EQ(f.clock.sleeps.size(), 5u);
}

TEST(FramePacing, ASleepThatOverranRestartsFromWhenItEnded) {
  Fixture f;
  f.clock.overrunNs = 2 * kPeriod;  // e.g. the process was stopped meanwhile
  f.pacer.wait(f.clock);
  EXPECT_EQ(f.clock.now, kStart + 3 * kPeriod);
  EXPECT_EQ(f.pacer.wakeNs(), f.clock.now + kPeriod);
}

TEST(FramePacing, ASleepCutShortIsNotResumed) {
  // An interrupted sleep (a close was requested) returns before its deadline.
  class InterruptedClock : public FakeClock {
    void sleepUntilNs(long long deadlineNs) override {
      sleeps.push_back(deadlineNs);
      now += 1000;
    }
  } clock;
  FramePacer pacer;
  pacer.setFrameRate(60, clock.now);
  pacer.wait(clock);
  EXPECT_EQ(clock.sleeps.size(), 1u);
  EXPECT_EQ(clock.now, kStart + 1000);
  EXPECT_EQ(pacer.wakeNs(), kStart + 2 * kPeriod);
}

TEST(FramePacing, NoRateMeansNoWaiting) {
  FakeClock clock;
  FramePacer never;
  never.wait(clock);
  EXPECT_FALSE(never.active());

  FramePacer off;
  off.setFrameRate(60, clock.now);
  off.setFrameRate(0, clock.now);  // no period to divide by: pacing switches off
  off.wait(clock);
  EXPECT_FALSE(off.active());
  EXPECT_TRUE(clock.sleeps.empty());
  EXPECT_EQ(clock.now, kStart);
}

}  // namespace
