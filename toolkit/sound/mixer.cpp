/*
 * Mixes the playing voices into interleaved stereo from a fixed table of slots shared by the main
 * thread and the audio callback. The main thread fills a free slot and publishes it as kPlaying;
 * mix() renders it and marks it kDone on a stop or at the sound's end; reclaim(), back on the main
 * thread, then drops the sound and frees the slot. Samples are reached through a raw pointer, so
 * the owner entry must outlive kPlaying.
 */
#include "sound/mixer.h"

#include <cstring>

namespace ofdetail {

bool Mixer::current(VoiceHandle h) const {
  return h.slot >= 0 && h.slot < kVoiceCount && generations_[h.slot] == h.generation &&
         owners_[h.slot] != nullptr;
}

VoiceHandle Mixer::start(std::shared_ptr<const SoundData> sound, float volume, bool loop) {
  reclaim();
  if (!sound || sound->frames <= 0 || sound->channels < 1 || sound->sampleRate <= 0) return {};
  for (int i = 0; i < kVoiceCount; i++) {
    Slot& s = slots_[i];
    if (owners_[i] || s.state.load(std::memory_order_acquire) != kFree) continue;
    s.samples = sound->samples.get();
    s.frames = sound->frames;
    s.channels = sound->channels;
    // Equal rates give exactly 1.0: every output frame is a source frame.
    s.step = (uint64_t(sound->sampleRate) << 32) / uint64_t(outputRate_ > 0 ? outputRate_ : 1);
    if (s.step == 0) s.step = 1;
    s.cursor = 0;
    s.position.store(0, std::memory_order_relaxed);
    s.volume.store(volume, std::memory_order_relaxed);
    s.loop.store(loop, std::memory_order_relaxed);
    s.stopRequested.store(false, std::memory_order_relaxed);
    owners_[i] = std::move(sound);
    // Handles from the slot's earlier use now fail current(), so a late stop or volume change
    // can't touch the new voice.
    generations_[i]++;
    // Must come last: the release store pairs with mix()'s acquire load, making every field above
    // visible before rendering begins.
    s.state.store(kPlaying, std::memory_order_release);
    return VoiceHandle{i, generations_[i]};
  }
  return {};
}

void Mixer::setVolume(VoiceHandle h, float volume) {
  if (current(h)) slots_[h.slot].volume.store(volume, std::memory_order_relaxed);
}

void Mixer::setLoop(VoiceHandle h, bool loop) {
  if (current(h)) slots_[h.slot].loop.store(loop, std::memory_order_relaxed);
}

// Only a request: the slot stays kPlaying until the next mix() sees the flag, and the sound stays
// owned until reclaim().
void Mixer::stop(VoiceHandle h) {
  if (current(h)) slots_[h.slot].stopRequested.store(true, std::memory_order_release);
}

bool Mixer::isPlaying(VoiceHandle h) const {
  if (!current(h)) return false;
  const Slot& s = slots_[h.slot];
  return s.state.load(std::memory_order_acquire) == kPlaying &&
         !s.stopRequested.load(std::memory_order_relaxed);
}

bool Mixer::isReleased(VoiceHandle h) const {
  return !current(h) || slots_[h.slot].state.load(std::memory_order_acquire) != kPlaying;
}

int64_t Mixer::positionFrames(VoiceHandle h) const {
  return current(h) ? slots_[h.slot].position.load(std::memory_order_relaxed) : 0;
}

void Mixer::reclaim() {
  for (int i = 0; i < kVoiceCount; i++) {
    Slot& s = slots_[i];
    // Seeing kDone with acquire means the audio thread has finished reading the samples, so
    // dropping the owner can't pull them from under it.
    if (owners_[i] && s.state.load(std::memory_order_acquire) == kDone) {
      s.state.store(kFree, std::memory_order_relaxed);
      owners_[i].reset();
    }
  }
}

// Ignores slot states, so no callback may be running; the engine calls it before opening an output
// or after stopping one.
void Mixer::releaseAll() {
  for (int i = 0; i < kVoiceCount; i++) {
    slots_[i].state.store(kFree, std::memory_order_relaxed);
    owners_[i].reset();
  }
}

int Mixer::activeVoices() const {
  int n = 0;
  for (const Slot& s : slots_) n += s.state.load(std::memory_order_acquire) == kPlaying;
  return n;
}

void Mixer::mix(float* out, int frames) {
  std::memset(out, 0, sizeof(float) * 2 * size_t(frames > 0 ? frames : 0));
  if (frames <= 0) return;
  for (Slot& s : slots_) {
    if (s.state.load(std::memory_order_acquire) != kPlaying) continue;
    if (s.stopRequested.load(std::memory_order_acquire)) {
      s.state.store(kDone, std::memory_order_release);
      continue;
    }
    renderVoice(s, out, frames);
  }
}

void Mixer::renderVoice(Slot& s, float* out, int frames) {
  const float volume = s.volume.load(std::memory_order_relaxed);
  const bool loop = s.loop.load(std::memory_order_relaxed);
  const uint64_t total = uint64_t(s.frames);
  const int ch = s.channels;
  const int right = ch > 1 ? 1 : 0;  // mono feeds both sides, centred
  uint64_t cursor = s.cursor;
  bool ended = false;

  for (int i = 0; i < frames; i++) {
    // The cursor is 32.32 fixed point: source frame above, fraction below. A 22050 Hz sound on a
    // 44100 Hz output steps by 2^31, half a frame each time.
    uint64_t idx = cursor >> 32;
    if (idx >= total) {
      if (!loop) {
        ended = true;
        break;
      }
      // Wrapping keeps the fraction: with 100 frames, 100.5 becomes 0.5.
      idx %= total;
      cursor = (idx << 32) | (cursor & 0xffffffffu);
    }
    const float* a = s.samples + idx * uint64_t(ch);
    float l = a[0];
    float r = a[right];
    const uint32_t frac = uint32_t(cursor);
    if (frac != 0) {
      // Linear interpolation towards the next frame: the start again when
      // looping, silence after the last frame otherwise.
      const float t = float(frac) * (1.0f / 4294967296.0f);
      float nl = 0.0f, nr = 0.0f;
      if (idx + 1 < total || loop) {
        const float* b = s.samples + ((idx + 1) % total) * uint64_t(ch);
        nl = b[0];
        nr = b[right];
      }
      l = l + (nl - l) * t;
      r = r + (nr - r) * t;
    }
    out[2 * i] += l * volume;
    out[2 * i + 1] += r * volume;
    cursor += s.step;
  }

  s.cursor = cursor;
  uint64_t pos = cursor >> 32;
  if (loop && total) pos %= total;
  // A last step can overshoot: 5 frames at step 2 leave the cursor at 6, reported as 5.
  s.position.store(int64_t(pos < total ? pos : total), std::memory_order_relaxed);
  if (ended) s.state.store(kDone, std::memory_order_release);
}

}  // namespace ofdetail
