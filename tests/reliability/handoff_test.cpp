// The hand-off between the audio thread and the main thread holds while the
// main thread hammers the spectrum and turns the players over as fast as it
// can: levels stay sane and whole, controls take effect, silence reads as zeros,
// and (built with ThreadSanitizer by scripts/sanitize.sh) no data race shows.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <thread>

#include "sound/ofSoundPlayer.h"
#include "sound/testing.h"
#include "sound_fixtures.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class Handoff : public ::testing::Test {
 protected:
  void SetUp() override { ofdetail::testing::forceNullSoundOutput(true); }
  void TearDown() override { ofdetail::soundShutdown(); }
  // Short, so the loop wraps many times in a run.
  const std::string loop = soundtest::makeMp3("rel_loop_300ms", 0.3, 44100, 2, "sine 500 sine 2500");
  const std::string mono = soundtest::makeMp3("rel_mono_22k", 0.5, 22050, 1, "sine 700");
};

bool sane(const float* levels, int n, int capacityChecked) {
  for (int i = 0; i < n; i++) {
    if (!std::isfinite(levels[i]) || levels[i] < 0.0f) return false;
  }
  for (int i = n; i < capacityChecked; i++) {
    if (levels[i] != 0.0f) return false;
  }
  return true;
}

bool anyLevel(const float* levels, int n) {
  for (int i = 0; i < n; i++) {
    if (levels[i] > 0.0f) return true;
  }
  return false;
}

TEST_F(Handoff, SpectrumStaysSaneWhilePlayersAreTurnedOver) {
  ofSoundPlayer music, other;
  ASSERT_TRUE(music.load(loop));
  ASSERT_TRUE(other.load(mono));
  music.setVolume(0.5f);
  music.play();
  music.setLoop(true);

  std::mt19937 rng(99);
  long long reads = 0, live = 0;
  const auto end = Clock::now() + milliseconds(1500);
  while (Clock::now() < end) {
    // Thousands of reads a frame, at varying widths, as the particles make them.
    for (int i = 0; i < 2000; i++) {
      const int n = (i % 3 == 0) ? 64 : int(rng() % 129);
      const float* s = ofSoundGetSpectrum(n);
      ASSERT_TRUE(sane(s, n, 160)) << "read " << reads << ", width " << n;
      live += anyLevel(s, n);
      reads++;
    }
    switch (rng() % 8) {
      case 0: other.play(); break;
      case 1: other.stop(); break;
      case 2: other.setLoop(rng() % 2 == 0); break;
      case 3: other.setVolume(float(rng() % 100) / 99.0f); break;
      case 4: music.setVolume(float(rng() % 100) / 99.0f); break;
      case 5: music.setLoop(true); break;
      case 6: music.play(); break;  // restart on a new channel
      case 7: ASSERT_TRUE(other.load(rng() % 2 ? mono : loop)); break;
    }
  }
  EXPECT_GT(live, 0) << "the music never reached the spectrum";
  EXPECT_TRUE(music.isPlaying()) << "a looping sound stopped";

  // Silence: once both channels are gone and the analyser has seen a window
  // of it, every level is zero.
  music.stop();
  other.stop();
  const auto quietBy = Clock::now() + milliseconds(2000);
  bool quiet = false;
  while (!quiet && Clock::now() < quietBy) {
    std::this_thread::sleep_for(milliseconds(5));
    quiet = !anyLevel(ofSoundGetSpectrum(64), 64);
  }
  EXPECT_TRUE(quiet) << "levels stayed up after every channel stopped";
}

TEST_F(Handoff, PlayersComeAndGoUnderTheAudioThread) {
  // Destroying a playing player frees its sound while the audio thread may be
  // mid-block in it; the mixer must have let go first.
  std::mt19937 rng(5);
  for (int i = 0; i < 200; i++) {
    auto p = std::make_unique<ofSoundPlayer>();
    ASSERT_TRUE(p->load(i % 2 ? loop : mono));
    p->setLoop(true);
    p->play();
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
    ASSERT_TRUE(sane(ofSoundGetSpectrum(64), 64, 128));
    if (i % 3 == 0) p->stop();
  }
  EXPECT_EQ(ofdetail::testing::activeSoundVoices(), 0);
}

}  // namespace
