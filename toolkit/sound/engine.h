// The audio engine: one per process, owning the output, the mixer and the
// spectrum analyser, and wiring the output's callback to mix-then-analyse.
//
// Starts on first use (a load, a play or a spectrum request): SDL's default
// device if one opens, otherwise the paced null output, announced by one
// verbose line per process (hidden at the default log level). Closed by ofdetail::soundShutdown() at exit,
// which is idempotent and harmless if it never started; a later use starts it
// again.
//
// Threading: every member is for the main thread; the engine's only contact
// with the audio thread is through the mixer and the analyser, both built for
// that hand-off. The object is created on first use and deliberately never
// destroyed, so players destroyed during static destruction still find it.
#pragma once

#include "sound/mixer.h"
#include "sound/output.h"
#include "sound/spectrum.h"

namespace ofdetail {

class SoundEngine {
 public:
  static SoundEngine& get();
  // Null if the engine was never created (nothing to shut down).
  static SoundEngine* existing();

  bool start();
  void shutdown();
  bool running() const { return output_ != nullptr; }
  const char* outputName() const { return output_ ? output_->name() : ""; }
  int outputRate() const { return output_ ? output_->sampleRate() : 0; }

  Mixer& mixer() { return mixer_; }
  // Stops a voice. With `waitForRelease`, allows the audio thread a short
  // while to let go of it so that its sound can be freed straight away (it is
  // freed later by reclaim otherwise).
  void stopVoice(VoiceHandle h, bool waitForRelease);

  bool forceNullOutput = false;  // tests: skip SDL at the next start

 private:
  SoundEngine() = default;
  static void render(void* self, float* interleavedStereo, int frames);

  Mixer mixer_;
  SpectrumAnalyser analyser_;
  std::unique_ptr<AudioOutput> output_;
  bool announcedNullOutput_ = false;
};

// Starts the engine if needed; cheap when it runs.
void soundEngineStart();

}  // namespace ofdetail
