/*
 * Keeps a player's decoded sound and settings, and turns its calls into operations on one mixer
 * voice. load() stores the sound, play() passes it to the mixer with the stored volume and loop
 * flag, and the handle that comes back is how later calls reach that voice. Settings live in the
 * player as well as in the voice, so they can change before play() and outlast a stop. A valid
 * handle implies a loaded sound, because play() needs one and unload() clears both.
 */
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "log/ofLog.h"
#include "sound/decoder.h"
#include "sound/engine.h"
#include "sound/ofSoundPlayer.h"

namespace ofdetail {

// A player's state. Lives on the main thread; the audio thread sees only the
// voice it started in the mixer and the sound that voice borrows.
class SoundPlayerImpl {
 public:
  std::shared_ptr<const SoundData> sound;  // null: nothing loaded
  VoiceHandle voice;                       // this player's current channel
  float volume = 1.0f;                     // linear gain, [0, 1]
  bool loop = false;

  // The voice, if it still belongs to a running engine.
  Mixer* liveMixer() {
    // Looked up on each call, not cached, so null covers no voice, no engine and an engine that is
    // not running. A stale handle still passes; the mixer ignores it.
    SoundEngine* engine = SoundEngine::existing();
    return voice.valid() && engine && engine->running() ? &engine->mixer() : nullptr;
  }
};

namespace {

constexpr const char* kModule = "ofFmodSoundPlayer";

float clampVolume(float v) {
  if (!(v > 0.0f)) return 0.0f;  // also NaN
  return v < 1.0f ? v : 1.0f;
}

}  // namespace

}  // namespace ofdetail

using ofdetail::SoundEngine;

ofSoundPlayer::ofSoundPlayer() : impl_(std::make_shared<ofdetail::SoundPlayerImpl>()) {}

ofSoundPlayer::~ofSoundPlayer() { unload(); }

bool ofSoundPlayer::load(const std::string& fileName, bool /*stream*/) {
  // Runs before decoding, so a failed load leaves the player empty instead of holding the old
  // sound.
  unload();
  std::string requested = fileName;
#if ONDREL_TESTING
  if (const char* substitute = std::getenv("ONDREL_TEST_SOUND_PATH")) requested = substitute;
#endif
  // The result is ignored: decoding goes ahead even if the engine does not start, and play() tries
  // again.
  SoundEngine::get().start();
  const std::string path = ofdetail::resolveSoundPath(requested);

  auto sound = std::make_shared<ofdetail::SoundData>();
  std::string reason;
  if (!ofdetail::decodeSoundFile(path, sound.get(), &reason)) {
    ofLogVerbose(ofdetail::kModule, "\"" + path + "\": " + reason);
    ofLogError(ofdetail::kModule, "loadSound(): could not load \"" + path + "\"");
    return false;
  }
  if (!reason.empty()) ofLogVerbose(ofdetail::kModule, "\"" + path + "\": decoding stopped early: " + reason);
  impl_->sound = std::move(sound);
  return true;
}

void ofSoundPlayer::unload() {
  if (impl_->voice.valid()) {
    if (SoundEngine* engine = SoundEngine::existing()) engine->stopVoice(impl_->voice, true);
    impl_->voice = {};
  }
  // Drops only this player's reference; the mixer holds its own until reclaim().
  impl_->sound.reset();
}

void ofSoundPlayer::setVolume(float volume) {
  impl_->volume = ofdetail::clampVolume(volume);
  if (ofdetail::Mixer* mixer = impl_->liveMixer()) mixer->setVolume(impl_->voice, impl_->volume);
}

void ofSoundPlayer::play() {
  if (!impl_->sound) return;
  SoundEngine& engine = SoundEngine::get();
  if (!engine.start()) return;
  // Must precede the assignment below, which overwrites the only handle to the old voice.
  if (impl_->voice.valid()) engine.stopVoice(impl_->voice, false);
  impl_->voice = engine.mixer().start(impl_->sound, impl_->volume, impl_->loop);
}

void ofSoundPlayer::stop() {
  if (!impl_->voice.valid()) return;
  if (SoundEngine* engine = SoundEngine::existing()) engine->stopVoice(impl_->voice, false);
  impl_->voice = {};
}

void ofSoundPlayer::setLoop(bool loop) {
  impl_->loop = loop;
  if (ofdetail::Mixer* mixer = impl_->liveMixer()) mixer->setLoop(impl_->voice, loop);
}

bool ofSoundPlayer::isLoaded() const { return impl_->sound != nullptr; }

bool ofSoundPlayer::isPlaying() const {
  ofdetail::Mixer* mixer = impl_->liveMixer();
  return mixer && mixer->isPlaying(impl_->voice);
}

float ofSoundPlayer::getVolume() const { return impl_->volume; }

float ofSoundPlayer::getPositionSeconds() const {
  ofdetail::Mixer* mixer = impl_->liveMixer();
  if (!mixer || !mixer->isPlaying(impl_->voice)) return 0.0f;
  // Divides in double before narrowing: 66150 frames at 44100 per second give 1.5.
  return float(double(mixer->positionFrames(impl_->voice)) / impl_->sound->sampleRate);
}
