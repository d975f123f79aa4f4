// Through SDL's disk audio driver, the frames that reach the device are the
// decoded samples at half volume from the first sample on, wrapping to the
// start at the end with no gap, exactly as the player was told in setup.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "sound/decoder.h"
#include "sound/ofSoundPlayer.h"
#include "sound/testing.h"
#include "sound_fixtures.h"

namespace {

TEST(SdlOutput, DeviceReceivesTheDecodedSamplesAtHalfVolumeLooped) {
  const std::string path =
      soundtest::makeMp3("noise_0s5", 0.5, 44100, 2, "pinknoise", "vol 0.5", "-b 192");
  const std::string deviceFile = soundtest::makeScratchDir("sdl") + "/device.f32";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", deviceFile.c_str(), 1);

  ofdetail::SoundData decoded;
  std::string reason;
  ASSERT_TRUE(ofdetail::decodeSoundFile(path, &decoded, &reason)) << reason;
  const int64_t N = decoded.frames;
  ASSERT_EQ(N, 22050);

  {
    // The application's setup sequence.
    ofSoundPlayer player;
    soundtest::ConsoleCapture console;
    ASSERT_TRUE(player.load(path, false));
    player.setVolume(0.5f);
    player.play();
    player.setLoop(true);
    const std::string output = ofdetail::testing::soundOutputName();
    const int rate = ofdetail::testing::soundOutputRate();
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));  // three times round
    ofdetail::soundShutdown();
    console.stop();
    ASSERT_EQ(output, "sdl");
    ASSERT_EQ(rate, 44100);
    EXPECT_EQ(console.out(), "");
  }

  std::vector<char> bytes = soundtest::readFile(deviceFile);
  std::vector<float> device(bytes.size() / sizeof(float));
  std::memcpy(device.data(), bytes.data(), device.size() * sizeof(float));
  const int64_t deviceFrames = int64_t(device.size() / 2);

  auto firstSounding = [](const float* s, int64_t frames) {
    for (int64_t i = 0; i < frames; i++) {
      if (s[2 * i] != 0.0f || s[2 * i + 1] != 0.0f) return i;
    }
    return frames;
  };
  // The device ran before play(); the sound starts where the first
  // non-silent decoded frame lands, minus the silent frames it starts with.
  const int64_t start =
      firstSounding(device.data(), deviceFrames) - firstSounding(decoded.samples.get(), N);
  ASSERT_GE(start, 0);
  ASSERT_GE(deviceFrames - start, 2 * N + N / 2) << "the device did not get three passes";

  for (int64_t i = 0; i < start; i++) {
    ASSERT_EQ(device[2 * i], 0.0f);
    ASSERT_EQ(device[2 * i + 1], 0.0f);
  }
  for (int64_t i = 0; start + i < deviceFrames; i++) {
    const int64_t f = i % N;
    ASSERT_EQ(device[2 * (start + i)], decoded.samples[2 * f] * 0.5f)
        << "pass " << i / N << ", frame " << f;
    ASSERT_EQ(device[2 * (start + i) + 1], decoded.samples[2 * f + 1] * 0.5f)
        << "pass " << i / N << ", frame " << f;
  }
}

}  // namespace
