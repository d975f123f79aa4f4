// Our small mixer: a fixed table of voices (a sound, a read cursor, volume and
// loop flag) summed into interleaved float stereo in the audio callback.
//
// Threading: one main thread controls voices (start/stop/setVolume/setLoop/
// reclaim), one audio thread calls mix(). They share only atomics; each voice
// slot's plain fields are written by the main thread while the slot is free and
// published to the audio thread with a release store of its state, so the
// hand-off is data-race free. mix() takes no lock, allocates nothing and never
// frees a sound: the main thread keeps each playing sound alive and lets go of
// it in reclaim(), after the audio thread has marked the voice finished.
//
// Failure: start() returns an invalid handle when every voice is busy; calls on
// an invalid or stale handle do nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "sound/sound_data.h"

namespace ofdetail {

struct VoiceHandle {
  int slot = -1;
  uint32_t generation = 0;
  bool valid() const { return slot >= 0; }
};

class Mixer {
 public:
  static constexpr int kVoiceCount = 32;

  // Output frames per second; fixes the resampling step of voices started
  // after it. Main thread, before voices start.
  void setOutputRate(int framesPerSecond) { outputRate_ = framesPerSecond; }
  int outputRate() const { return outputRate_; }

  // ---- main thread
  VoiceHandle start(std::shared_ptr<const SoundData> sound, float volume, bool loop);
  void setVolume(VoiceHandle h, float volume);
  void setLoop(VoiceHandle h, bool loop);
  // Asks the audio thread to drop the voice at its next block.
  void stop(VoiceHandle h);
  // True while the voice sounds (not ended, not asked to stop).
  bool isPlaying(VoiceHandle h) const;
  // True once the audio thread has let go of the voice (or the handle is stale).
  bool isReleased(VoiceHandle h) const;
  // Read position of a playing voice in the sound's own frames.
  int64_t positionFrames(VoiceHandle h) const;
  // Releases the sounds of voices the audio thread has finished with.
  void reclaim();
  // Drops every voice at once. Only while no mix() can run (output stopped).
  void releaseAll();
  int activeVoices() const;

  // ---- audio thread
  // Writes `frames` interleaved stereo frames (overwriting `out`).
  void mix(float* out, int frames);

 private:
  enum State : int { kFree = 0, kPlaying = 1, kDone = 2 };

  struct Slot {
    std::atomic<int> state{kFree};
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> loop{false};
    std::atomic<float> volume{1.0f};
    std::atomic<int64_t> position{0};  // sound frames, published by the audio thread
    // Written by the main thread only while kFree; read by the audio thread
    // only while kPlaying.
    const float* samples = nullptr;
    int64_t frames = 0;
    int channels = 0;
    uint64_t step = 0;  // sound frames per output frame, 32.32 fixed point
    // Audio thread only while kPlaying (set up by main while kFree).
    uint64_t cursor = 0;  // 32.32 fixed point
  };

  bool current(VoiceHandle h) const;
  void renderVoice(Slot& s, float* out, int frames);

  Slot slots_[kVoiceCount];
  // Main thread only.
  std::shared_ptr<const SoundData> owners_[kVoiceCount];
  uint32_t generations_[kVoiceCount] = {};
  int outputRate_ = 44100;
};

}  // namespace ofdetail
