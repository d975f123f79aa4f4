#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <thread>
#include <vector>

#include "sound/output.h"

namespace ofdetail {

namespace {

constexpr int64_t kNsPerSecond = 1000000000;
// Further behind than this (a stopped or starved process) and the schedule
// starts afresh instead of rendering a burst of blocks to catch up.
constexpr int64_t kMaxLagNs = 200 * 1000000;

int64_t monotonicNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * kNsPerSecond + ts.tv_nsec;
}

void sleepUntilNs(int64_t deadline) {
  timespec ts;
  ts.tv_sec = time_t(deadline / kNsPerSecond);
  ts.tv_nsec = long(deadline % kNsPerSecond);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

class NullOutput final : public AudioOutput {
 public:
  NullOutput(int rate, RenderCallback render)
      : rate_(rate), render_(render), buffer_(2 * size_t(kOutputBlockFrames)) {}
  ~NullOutput() override { stop(); }
  const char* name() const override { return "null"; }
  int sampleRate() const override { return rate_; }

  bool start() override {
    if (thread_.joinable()) return true;
    running_.store(true, std::memory_order_release);
    try {
      thread_ = std::thread([this] { run(); });
    } catch (...) {
      running_.store(false, std::memory_order_release);
      return false;
    }
    return true;
  }

  void stop() override {
    running_.store(false, std::memory_order_release);
    if (thread_.joinable()) thread_.join();
  }

 private:
  void run() {
    // Block n is due at origin + n blocks of time, computed from the frame
    // count so rounding never accumulates into drift.
    int64_t origin = monotonicNs();
    int64_t blocks = 0;
    while (running_.load(std::memory_order_acquire)) {
      render_.fn(render_.user, buffer_.data(), kOutputBlockFrames);
      blocks++;
      const int64_t frames = blocks * kOutputBlockFrames;
      const int64_t due =
          origin + frames / rate_ * kNsPerSecond + frames % rate_ * kNsPerSecond / rate_;
      const int64_t now = monotonicNs();
      if (now - due > kMaxLagNs) {
        origin = now;
        blocks = 0;
        continue;
      }
      sleepUntilNs(due);
    }
  }

  const int rate_;
  const RenderCallback render_;
  std::vector<float> buffer_;  // one block, interleaved stereo
  std::atomic<bool> running_{false};
  std::thread thread_;
};

}  // namespace

std::unique_ptr<AudioOutput> openNullOutput(int rate, RenderCallback render) {
  if (rate <= 0 || !render.fn) return nullptr;
  return std::make_unique<NullOutput>(rate, render);
}

}  // namespace ofdetail
