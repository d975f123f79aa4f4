#include "sound/engine.h"

#include <chrono>
#include <string>
#include <thread>

#include "log/ofLog.h"
#include "sound/ofSoundPlayer.h"

#if ONDREL_TESTING
#include "sound/testing.h"
#endif

namespace ofdetail {

namespace {

SoundEngine* gEngine = nullptr;

// The audio thread answers a stop at its next block, about 12 ms away; this
// leaves room for a slow device or a loaded machine without ever hanging.
constexpr auto kReleaseWait = std::chrono::milliseconds(250);

}  // namespace

SoundEngine& SoundEngine::get() {
  if (!gEngine) gEngine = new SoundEngine();
  return *gEngine;
}

SoundEngine* SoundEngine::existing() { return gEngine; }

void SoundEngine::render(void* self, float* out, int frames) {
  SoundEngine* engine = static_cast<SoundEngine*>(self);
  engine->mixer_.mix(out, frames);
  engine->analyser_.push(out, frames);
}

bool SoundEngine::start() {
  if (output_) return true;
  const RenderCallback callback{&SoundEngine::render, this};
  analyser_.reset();
  mixer_.releaseAll();
  clearPublishedSpectrum();

  std::string whyNot = "disabled";
  if (!forceNullOutput) output_ = openSdlOutput(kPreferredOutputRate, callback, &whyNot);
  if (output_) {
    mixer_.setOutputRate(output_->sampleRate());
    if (output_->start()) return true;
    output_.reset();
    whyNot = "the device did not start";
  }

  // Verbose, so hidden by default: a machine without a sound card (CI) must
  // show the console lines the program is known for and nothing else.
  if (!forceNullOutput && !announcedNullOutput_) {
    announcedNullOutput_ = true;
    ofLogVerbose("ofFmodSoundPlayer", "no audio output device (" + whyNot +
                                          "); sound plays on a silent clock");
  }
  output_ = openNullOutput(kPreferredOutputRate, callback);
  if (output_) {
    mixer_.setOutputRate(output_->sampleRate());
    if (output_->start()) return true;
    output_.reset();
  }
  return false;
}

void SoundEngine::shutdown() {
  if (!output_) return;
  output_->stop();  // no callback runs after this
  output_.reset();
  mixer_.releaseAll();
  analyser_.reset();
  clearPublishedSpectrum();
}

void SoundEngine::stopVoice(VoiceHandle h, bool waitForRelease) {
  mixer_.stop(h);
  if (waitForRelease && output_) {
    const auto until = std::chrono::steady_clock::now() + kReleaseWait;
    while (!mixer_.isReleased(h) && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  mixer_.reclaim();
}

void soundEngineStart() {
  SoundEngine& engine = SoundEngine::get();
  if (!engine.running()) engine.start();
}

void soundShutdown() {
  if (SoundEngine* engine = SoundEngine::existing()) engine->shutdown();
}

#if ONDREL_TESTING
void testing::forceNullSoundOutput(bool force) { SoundEngine::get().forceNullOutput = force; }
std::string testing::soundOutputName() {
  SoundEngine* engine = SoundEngine::existing();
  return engine ? engine->outputName() : "";
}
int testing::soundOutputRate() {
  SoundEngine* engine = SoundEngine::existing();
  return engine ? engine->outputRate() : 0;
}
int testing::activeSoundVoices() {
  SoundEngine* engine = SoundEngine::existing();
  return engine ? engine->mixer().activeVoices() : 0;
}
#endif

}  // namespace ofdetail
