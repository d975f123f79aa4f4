// Where mixed audio goes: the output contract and its two implementations.
//
// An output calls the render callback from its own thread with a buffer of
// interleaved float stereo frames to fill, at sampleRate() frames per second,
// from start() until stop(). The callback must not block, lock or allocate.
//   SDL   the default device through SDL2's audio subsystem (only audio).
//   null  our own thread that calls the callback at real-time pace, sleeping
//         to absolute CLOCK_MONOTONIC deadlines, and throws the frames away:
//         it always works, so music and spectrum advance without hardware.
//
// Threading: open/start/stop from the main thread. stop() returns only after
// the last callback has returned, and is idempotent; the destructor stops.
// Failure: openSdlOutput returns null with a reason; the null output fails
// only if its thread cannot be created (start() returns false).
#pragma once

#include <memory>
#include <string>

namespace ofdetail {

struct RenderCallback {
  void (*fn)(void* user, float* interleavedStereo, int frames) = nullptr;
  void* user = nullptr;
};

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual const char* name() const = 0;
  virtual int sampleRate() const = 0;
  // False if the output could not begin calling back (it then never will).
  virtual bool start() = 0;
  virtual void stop() = 0;
};

constexpr int kPreferredOutputRate = 44100;  // frames per second
constexpr int kOutputBlockFrames = 512;      // about 11.6 ms at 44.1 kHz

std::unique_ptr<AudioOutput> openSdlOutput(int preferredRate, RenderCallback render,
                                           std::string* whyNot);
std::unique_ptr<AudioOutput> openNullOutput(int rate, RenderCallback render);

}  // namespace ofdetail
