// Sound-file playback and the output spectrum.
//
// load() decodes the whole file into memory before it returns; playback runs in
// the audio engine's own thread and needs no servicing. A file that cannot be
// loaded gives one error line (module "ofFmodSoundPlayer") and leaves the player
// empty: play() and setLoop() then do nothing. Call from the main thread.
#pragma once

#include <memory>
#include <string>

namespace ofdetail {
class SoundPlayerImpl;
}

class ofSoundPlayer {
 public:
  ofSoundPlayer();
  ~ofSoundPlayer();
  ofSoundPlayer(const ofSoundPlayer&) = delete;
  ofSoundPlayer& operator=(const ofSoundPlayer&) = delete;

  bool load(const std::string& fileName, bool stream = false);
  void unload();
  void setVolume(float volume);
  void play();
  void stop();
  void setLoop(bool loop);

  bool isLoaded() const;
  bool isPlaying() const;
  float getVolume() const;
  // Seconds of audio played from the start of the sound (wraps when looping).
  float getPositionSeconds() const;

 private:
  std::shared_ptr<ofdetail::SoundPlayerImpl> impl_;
};

// The one process-wide array of 8192 floats: cleared on every call, entries from
// nBands on 0, the first nBands the levels 20*log10(1 + magnitude) of the
// current output. Never null, never allocates.
float* ofSoundGetSpectrum(int nBands);

namespace ofdetail {
// Closes the audio engine if it was started. Called by the frame loop at exit.
void soundShutdown();
}  // namespace ofdetail
