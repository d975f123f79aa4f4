// The mixer plays a voice sample for sample at its volume, wraps a looping
// voice with no gap, applies loop, volume and stop changes from the next block,
// hands sounds back only after the audio side has let go, and resamples
// linearly when the sound's rate is not the output's.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "sound/mixer.h"

namespace {

using ofdetail::Mixer;
using ofdetail::SoundData;
using ofdetail::VoiceHandle;

// A sound whose every sample is distinct, so any skipped, repeated or
// misplaced sample shows.
std::shared_ptr<SoundData> ramp(int64_t frames, int channels, int rate) {
  auto s = std::make_shared<SoundData>();
  s->frames = frames;
  s->channels = channels;
  s->sampleRate = rate;
  s->samples.reset(static_cast<float*>(std::malloc(sizeof(float) * frames * channels)));
  for (int64_t i = 0; i < frames * channels; i++) s->samples[i] = 0.001f * float(i + 1);
  return s;
}

// Mixes `frames` stereo frames in blocks of `block`, as an output would.
std::vector<float> render(Mixer& m, int frames, int block = 128) {
  std::vector<float> out(2 * size_t(frames));
  for (int done = 0; done < frames; done += block) {
    m.mix(out.data() + 2 * done, std::min(block, frames - done));
  }
  return out;
}

float left(const SoundData& s, int64_t frame) { return s.samples[frame * s.channels]; }
float right(const SoundData& s, int64_t frame) {
  return s.samples[frame * s.channels + (s.channels > 1 ? 1 : 0)];
}

TEST(Mixer, PlaysEachSampleAtItsVolumeThenFallsSilentAndLetsGo) {
  struct Row {
    int channels;
    float volume;
  } rows[] = {{2, 0.5f}, {2, 1.0f}, {1, 0.25f}};  // mono: both sides, centred
  for (const Row& row : rows) {
    Mixer m;
    m.setOutputRate(44100);
    auto sound = ramp(300, row.channels, 44100);
    std::weak_ptr<SoundData> watch = sound;
    VoiceHandle v = m.start(sound, row.volume, false);
    ASSERT_TRUE(v.valid());
    const SoundData& s = *sound;
    sound.reset();  // the mixer's reference is the only one now

    std::vector<float> out = render(m, 512);
    for (int i = 0; i < 300; i++) {
      ASSERT_EQ(out[2 * i], left(s, i) * row.volume) << "frame " << i;
      ASSERT_EQ(out[2 * i + 1], right(s, i) * row.volume) << "frame " << i;
    }
    for (int i = 600; i < 1024; i++) ASSERT_EQ(out[i], 0.0f) << "after the end, sample " << i;
    EXPECT_FALSE(m.isPlaying(v));
    EXPECT_TRUE(m.isReleased(v));
    EXPECT_FALSE(watch.expired()) << "only reclaim on the main side may free the sound";
    m.reclaim();
    EXPECT_TRUE(watch.expired());
  }
}

TEST(Mixer, LoopingWrapsToTheFirstSampleWithNoGap) {
  Mixer m;
  m.setOutputRate(44100);
  auto sound = ramp(300, 2, 44100);
  VoiceHandle v = m.start(sound, 0.5f, true);
  // Blocks that do not divide the sound: the seam falls mid-block.
  std::vector<float> out = render(m, 1000, 128);
  for (int i = 0; i < 1000; i++) {
    ASSERT_EQ(out[2 * i], left(*sound, i % 300) * 0.5f) << "frame " << i;
    ASSERT_EQ(out[2 * i + 1], right(*sound, i % 300) * 0.5f) << "frame " << i;
  }
  EXPECT_TRUE(m.isPlaying(v));
  EXPECT_EQ(m.positionFrames(v), 1000 % 300);
}

TEST(Mixer, LoopAndVolumeChangesWhilePlayingTakeEffectFromTheNextBlock) {
  Mixer m;
  m.setOutputRate(44100);
  auto sound = ramp(300, 2, 44100);
  VoiceHandle v = m.start(sound, 1.0f, false);

  std::vector<float> first = render(m, 256);
  m.setLoop(v, true);
  m.setVolume(v, 0.5f);
  std::vector<float> second = render(m, 256);  // frames 256..511: wraps at 300
  for (int i = 0; i < 256; i++) {
    ASSERT_EQ(second[2 * i], left(*sound, (256 + i) % 300) * 0.5f) << "frame " << 256 + i;
  }
  m.setLoop(v, false);
  std::vector<float> third = render(m, 256);  // frames 512..767: ends at 600
  for (int i = 0; i < 88; i++) ASSERT_EQ(third[2 * i], left(*sound, 212 + i) * 0.5f);
  for (int i = 88; i < 256; i++) ASSERT_EQ(third[2 * i], 0.0f) << "frame " << 512 + i;
  EXPECT_FALSE(m.isPlaying(v));
  EXPECT_EQ(first[0], left(*sound, 0));
}

TEST(Mixer, StopSilencesAtTheNextBlockAndStaleHandlesTouchNothing) {
  Mixer m;
  m.setOutputRate(44100);
  auto sound = ramp(44100, 2, 44100);
  VoiceHandle old = m.start(sound, 1.0f, true);
  render(m, 128);
  m.stop(old);
  EXPECT_FALSE(m.isPlaying(old));
  std::vector<float> out = render(m, 128);
  for (float x : out) ASSERT_EQ(x, 0.0f);
  EXPECT_TRUE(m.isReleased(old));
  m.reclaim();

  // The slot is reused; the old handle must not reach the new voice.
  VoiceHandle fresh = m.start(sound, 1.0f, true);
  ASSERT_EQ(fresh.slot, old.slot);
  m.stop(old);
  m.setVolume(old, 0.0f);
  EXPECT_TRUE(m.isPlaying(fresh));
  out = render(m, 128);
  EXPECT_EQ(out[0], left(*sound, 0));
}

TEST(Mixer, EveryVoiceBusyRefusesANewOne) {
  Mixer m;
  m.setOutputRate(44100);
  auto sound = ramp(100, 1, 44100);
  for (int i = 0; i < Mixer::kVoiceCount; i++) ASSERT_TRUE(m.start(sound, 1, true).valid());
  EXPECT_FALSE(m.start(sound, 1, true).valid());
  EXPECT_EQ(m.activeVoices(), Mixer::kVoiceCount);
}

TEST(Mixer, ResamplesLinearlyBetweenRates) {
  {  // Half the output rate: every other output frame is a midpoint.
    Mixer m;
    m.setOutputRate(44100);
    auto sound = ramp(200, 2, 22050);
    m.start(sound, 1.0f, false);
    std::vector<float> out = render(m, 512);
    for (int i = 0; i < 199; i++) {
      ASSERT_FLOAT_EQ(out[4 * i], left(*sound, i));
      ASSERT_FLOAT_EQ(out[4 * i + 2], 0.5f * (left(*sound, i) + left(*sound, i + 1)));
    }
  }
  {  // 48 kHz played at 44.1 kHz: one second of output consumes one second of sound.
    Mixer m;
    m.setOutputRate(44100);
    auto sound = ramp(96000, 1, 48000);
    VoiceHandle v = m.start(sound, 1.0f, false);
    render(m, 44100, 441);
    EXPECT_NEAR(double(m.positionFrames(v)), 48000.0, 1.0);
  }
}

}  // namespace
