// The spectrum is a Hann-windowed FFT of the latest output frames of the first
// channel, turned into the levels 20*log10(1 + m) the particles read; silence
// gives zeros; and the shared array reads 0 beyond the bands asked for after
// every call, whatever was asked for before.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "sound/decoder.h"
#include "sound/ofSoundPlayer.h"
#include "sound/spectrum.h"
#include "sound/testing.h"
#include "sound_fixtures.h"

namespace {

using ofdetail::kSpectrumBins;
using ofdetail::kSpectrumCapacity;
using ofdetail::kSpectrumWindowFrames;
using ofdetail::SpectrumAnalyser;

float level(float magnitude) { return 20.0f * log10f(1.0f + magnitude); }

// A sine centred on bin k: exactly k periods in the window.
std::vector<float> sineAtBin(int k, float amplitude, int frames = kSpectrumWindowFrames) {
  std::vector<float> x(frames);
  for (int n = 0; n < frames; n++) {
    x[n] = amplitude * float(std::sin(2 * M_PI * k * n / kSpectrumWindowFrames + 0.3));
  }
  return x;
}

int loudest(const float* levels, int n) {
  return int(std::max_element(levels, levels + n) - levels);
}

TEST(SpectrumAnalyser, ASineAtABinPeaksThereAtItsAmplitude) {
  SpectrumAnalyser a;
  const float amplitude = 0.25f;
  for (int k : {2, 8, 20, 40, 62}) {
    std::vector<float> x = sineAtBin(k, amplitude);
    float levels[kSpectrumBins];
    a.analyse(x.data(), levels);
    EXPECT_EQ(loudest(levels, kSpectrumBins), k);
    // Hann's coherent gain is divided out, so the bin reads the amplitude;
    // its neighbours get half of it and the rest nothing.
    EXPECT_NEAR(levels[k], level(amplitude), 1e-4) << "bin " << k;
    EXPECT_NEAR(levels[k - 1], level(amplitude / 2), 1e-4) << "bin " << k;
    EXPECT_NEAR(levels[k + 1], level(amplitude / 2), 1e-4) << "bin " << k;
    for (int i = 0; i < kSpectrumBins; i++) {
      if (std::abs(i - k) > 1) {
        EXPECT_NEAR(levels[i], 0.0f, 1e-4) << "bin " << i << " of " << k;
      }
    }
  }
}

TEST(SpectrumAnalyser, SilenceGivesExactZeros) {
  SpectrumAnalyser a;
  std::vector<float> x(kSpectrumWindowFrames, 0.0f);
  float levels[kSpectrumBins];
  a.analyse(x.data(), levels);
  for (float v : levels) EXPECT_EQ(v, 0.0f);
}

// Interleaves mono signals into the stereo layout the outputs hand over.
std::vector<float> stereo(const std::vector<float>& l, const std::vector<float>& r) {
  std::vector<float> out(2 * l.size());
  for (size_t i = 0; i < l.size(); i++) {
    out[2 * i] = l[i];
    out[2 * i + 1] = r[i];
  }
  return out;
}

TEST(SpectrumAnalyser, ReadsOnlyTheLatestFramesOfTheFirstChannel) {
  struct Row {
    const char* what;
    std::vector<float> block;   // pushed after a loud block of one window
    bool loudAfter;
  };
  const std::vector<float> loud = sineAtBin(8, 0.5f, 512);
  const std::vector<float> quiet(512, 0.0f);
  std::vector<float> loudThenQuiet(loud.begin(), loud.begin() + 384);
  loudThenQuiet.insert(loudThenQuiet.end(), quiet.begin(), quiet.begin() + 128);
  const std::vector<float> few(100, 0.0f);
  Row rows[] = {
      {"a block ending in a window of silence", stereo(loudThenQuiet, loudThenQuiet), false},
      {"silence on the left, sound on the right", stereo(quiet, loud), false},
      {"a short silent block: older frames still in the window",
       stereo(few, few), true},
  };
  for (const Row& row : rows) {
    SpectrumAnalyser a;
    const std::vector<float> start = stereo(loud, loud);
    a.push(start.data(), 512);
    a.push(row.block.data(), int(row.block.size() / 2));
    float levels[kSpectrumBins];
    ofdetail::readPublishedSpectrum(levels);
    float peak = *std::max_element(levels, levels + kSpectrumBins);
    if (row.loudAfter) {
      EXPECT_GT(peak, 0.1f) << row.what;
    } else {
      EXPECT_EQ(peak, 0.0f) << row.what;
    }
  }
}

TEST(SpectrumArray, SamePointerAndZerosFromTheBandCountOnAfterEveryCall) {
  // Band i reads i + 1, so a stale or missing entry shows.
  ofdetail::testing::setSpectrumSource([](float* levels, int n) {
    for (int i = 0; i < n; i++) levels[i] = float(i + 1);
  });
  float* const array = ofSoundGetSpectrum(64);
  struct Call {
    int asked;
    int filled;
  } calls[] = {{8192, 8192}, {64, 64}, {100, 100}, {64, 64}, {0, 0},
               {-3, 0},      {9000, 8192}, {1, 1}, {64, 64}};
  for (const Call& c : calls) {
    float* got = ofSoundGetSpectrum(c.asked);
    ASSERT_EQ(got, array);
    for (int i = 0; i < c.filled; i++) ASSERT_EQ(got[i], float(i + 1)) << c.asked << " bands, entry " << i;
    for (int i = c.filled; i < kSpectrumCapacity; i++) {
      ASSERT_EQ(got[i], 0.0f) << c.asked << " bands, entry " << i;
    }
  }
  ofdetail::testing::setSpectrumSource({});
}

// Polls the spectrum until `done` says so, for at most a second of wall time.
template <typename Done>
bool waitForSpectrum(int bands, Done done) {
  for (int i = 0; i < 100; i++) {
    if (done(ofSoundGetSpectrum(bands))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool allZero(const float* s) {
  for (int i = 0; i < kSpectrumCapacity; i++) {
    if (s[i] != 0.0f) return false;
  }
  return true;
}

TEST(SpectrumOfPlayback, FollowsWhatPlaysAfterVolumeAndFallsToZeroWhenItStops) {
  ofdetail::testing::forceNullSoundOutput(true);
  // 8 x 44100/128 Hz sits on bin 8; amplitude 0.5 played at volume 0.5.
  const std::string path =
      soundtest::makeMp3("sine_bin8", 3.0, 44100, 1, "sine 2756.25", "vol 0.5", "-b 192");
  EXPECT_TRUE(allZero(ofSoundGetSpectrum(64))) << "no sound yet";
  // The encoder changes the tone's amplitude a little; measure what it kept.
  ofdetail::SoundData decoded;
  std::string reason;
  ASSERT_TRUE(ofdetail::decodeSoundFile(path, &decoded, &reason)) << reason;
  double power = 0;
  for (int64_t i = 44100; i < 88200; i++) power += double(decoded.samples[i]) * decoded.samples[i];
  const float amplitude = float(std::sqrt(2 * power / 44100));
  ASSERT_NEAR(amplitude, 0.5f, 0.05f);

  ofSoundPlayer player;
  ASSERT_TRUE(player.load(path));
  player.setVolume(0.5f);
  player.play();
  float bin8 = 0;
  ASSERT_TRUE(waitForSpectrum(64, [&](const float* s) {
    bin8 = s[8];
    return loudest(s, 64) == 8 && s[8] > 1.0f;
  })) << "bin 8 never became the loudest";
  EXPECT_NEAR(bin8, level(amplitude * 0.5f), 0.02f);
  for (int i = 64; i < kSpectrumCapacity; i++) ASSERT_EQ(ofSoundGetSpectrum(64)[i], 0.0f);

  // Fewer, wider bands: band 4 spans bins 8 and 9 and takes the louder.
  const float* wide = ofSoundGetSpectrum(32);
  EXPECT_EQ(loudest(wide, 32), 4);
  // More, narrower bands: each bin covers two, so bin 8 is bands 16 and 17.
  const float* fine = ofSoundGetSpectrum(128);
  EXPECT_EQ(loudest(fine, 128), 16);
  EXPECT_EQ(fine[16], fine[17]);
  EXPECT_NE(fine[17], fine[18]);
  for (int i = 128; i < kSpectrumCapacity; i++) ASSERT_EQ(fine[i], 0.0f);

  player.stop();
  EXPECT_TRUE(waitForSpectrum(64, allZero)) << "spectrum stayed up after stop";
  ofdetail::soundShutdown();
  EXPECT_TRUE(allZero(ofSoundGetSpectrum(64)));
}

}  // namespace
