// A decoded sound held whole in memory: interleaved 32-bit float samples at
// the file's own rate and channel count.
//
// Immutable once the decoder hands it over, so the audio thread may read it
// while the main thread holds a shared reference; whoever drops the last
// reference frees it (never the audio thread: the mixer only borrows).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace ofdetail {

struct FreeDeleter {
  void operator()(float* p) const { std::free(p); }
};

struct SoundData {
  std::unique_ptr<float[], FreeDeleter> samples;  // frames * channels floats
  int64_t frames = 0;                             // sample frames
  int channels = 0;                               // 1 or 2 (or more; mixer uses the first two)
  int sampleRate = 0;                             // frames per second
};

}  // namespace ofdetail
