// Elapsed time since the window was set up, from the monotonic clock.
#include "app/clock.h"

#include <time.h>

#include <atomic>

#include "app/ofAppRunner.h"
#include "app/testing.h"

namespace {

constexpr long long kNsPerSecond = 1000000000LL;

// Zero until the clock is started; a reading before ofSetupOpenGL (a unit test)
// starts it on the spot so the elapsed time still counts up from 0.
std::atomic<long long> g_zeroNs{0};

#ifdef ONDREL_TESTING
// Negative: use the real clock.
std::atomic<double> g_elapsedOverride{-1.0};
#endif

}  // namespace

namespace ofdetail {

long long monotonicNowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * kNsPerSecond + ts.tv_nsec;
}

void startClock() { g_zeroNs.store(monotonicNowNs()); }

#ifdef ONDREL_TESTING
namespace testing {
void setElapsedTime(double seconds) { g_elapsedOverride.store(seconds); }
}  // namespace testing
#endif

}  // namespace ofdetail

float ofGetElapsedTimef() {
#ifdef ONDREL_TESTING
  const double forced = g_elapsedOverride.load();
  if (forced >= 0) return static_cast<float>(forced);
#endif
  long long zero = g_zeroNs.load();
  if (zero == 0) {
    long long expected = 0;
    const long long now = ofdetail::monotonicNowNs();
    zero = g_zeroNs.compare_exchange_strong(expected, now) ? now : expected;
  }
  const long long elapsedNs = ofdetail::monotonicNowNs() - zero;
  return static_cast<float>(static_cast<double>(elapsedNs) / 1e9);
}
