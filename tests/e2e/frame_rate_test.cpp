// Neither test build runs faster than its 60-a-second schedule allows, even
// where the buffer swap does not wait for a display refresh (as under Xvfb).
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "program.h"

namespace {

using e2e::kExitTimeout;
using e2e::kStartTimeout;
using e2e::Program;

class FrameRate : public e2e::DisplayTest {};

constexpr long long kPeriodNs = 16666666;
constexpr long long kSecondNs = 1000000000;

// The monotonic times of the "frame <n> t=<ns>" lines.
std::vector<long long> frameTimes(const std::vector<std::string>& trace) {
  std::vector<long long> times;
  for (const std::string& line : trace) {
    const size_t at = line.find(" t=");
    if (line.compare(0, 6, "frame ") == 0 && at != std::string::npos) {
      times.push_back(std::stoll(line.substr(at + 3)));
    }
  }
  return times;
}

TEST_F(FrameRate, AtMostSixtyFramesInAnySecond) {
  for (const char* name : {"ondrel-test-release", "ondrel-test-debug"}) {
    SCOPED_TRACE(name);
    Program program(name);
    ASSERT_TRUE(program.waitForTrace("frame 1 ", kStartTimeout));
    // About 2.5 s of frames (longer if the machine is slow to draw them).
    const bool enough = program.waitUntil(
        [](const std::vector<std::string>& t) {
          const std::vector<long long> times = frameTimes(t);
          return times.size() >= 2 && times.back() - times.front() >= 5 * kSecondNs / 2;
        },
        e2e::milliseconds(20000));
    kill(program.pid(), SIGTERM);
    ASSERT_TRUE(program.waitExit(kExitTimeout));
    EXPECT_EQ(program.exitCode(), 0);
    ASSERT_TRUE(enough) << "too few frames to judge the rate";

    const std::vector<long long> times = frameTimes(program.trace());
    // Each frame leaves its wait at or after its tick and no later than the next
    // one, and ticks are at least a period apart. So a window of T holds at most
    // T / period + 2 frames: the ticks inside it and one late frame from the
    // tick before it, which the schedule lets run without a sleep.
    const long long window = 2 * kSecondNs;
    const size_t bound = static_cast<size_t>(window / kPeriodNs) + 2;  // 122
    size_t worst = 0;
    long long worstAt = 0;
    for (size_t i = 0, j = 0; i < times.size(); i++) {
      while (j < times.size() && times[j] < times[i] + window) j++;
      if (j - i > worst) {
        worst = j - i;
        worstAt = times[i] - times.front();
      }
    }
    EXPECT_LE(worst, bound) << "in the 2 s from " << worstAt / 1e6 << " ms";
    // Over the whole run the same reasoning gives n frames at least (n - 2)
    // periods apart from first to last.
    const long long span = times.back() - times.front();
    EXPECT_LE(static_cast<long long>(times.size() - 2) * kPeriodNs, span)
        << times.size() << " frames in " << span / 1e6 << " ms";
  }
}

}  // namespace
