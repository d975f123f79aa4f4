// Sound-file playback and the output spectrum.
//
// load() decodes the whole MP3 file into memory before it returns; playback runs
// in the audio engine's own thread and needs no servicing, and never reads the
// file again. A file that cannot be loaded gives one error line (module
// "ofFmodSoundPlayer") and leaves the player empty: play() and setLoop() then
// do nothing and report nothing. No call throws.
//
// Threading: every call here is for the main thread only. The engine starts on
// the first load() (or spectrum request) and is closed by soundShutdown().
#pragma once

#include <memory>
#include <string>

namespace ofdetail {
class SoundPlayerImpl;
}

class ofSoundPlayer {
 public:
  ofSoundPlayer();
  // Stops this player's channel and releases its sound.
  ~ofSoundPlayer();
  ofSoundPlayer(const ofSoundPlayer&) = delete;
  ofSoundPlayer& operator=(const ofSoundPlayer&) = delete;

  // Resolves the path (an absolute path that exists becomes its canonical
  // form), then decodes the file whole. `stream` is accepted and ignored: the
  // sound is always held decoded in memory. Returns true when loaded.
  bool load(const std::string& fileName, bool stream = false);
  void unload();
  // Linear gain in [0, 1] (out-of-range values are clamped, NaN reads as 0).
  // Applied to the playing channel at once, and stored for the next play().
  void setVolume(float volume);
  // Starts the sound from its first sample on a new channel (stopping this
  // player's previous one), centred, at normal speed, with the loop flag as
  // it is now.
  void play();
  void stop();
  // Switches the playing channel to (or off) endless looping at once, and is
  // stored for later play() calls.
  void setLoop(bool loop);

  bool isLoaded() const;
  bool isPlaying() const;
  float getVolume() const;
  // Seconds of audio played from the start of the sound (wraps when looping);
  // 0 when not playing.
  float getPositionSeconds() const;

 private:
  std::shared_ptr<ofdetail::SoundPlayerImpl> impl_;
};

// The one process-wide array of 8192 floats, the same pointer on every call.
// nBands is clamped to [0, 8192]. After each call entries [0, nBands) hold the
// levels 20*log10(1 + m) of the current output's first channel (64 bands map
// one to one onto the 64 bins of a Hann-windowed 128-frame FFT) and every entry
// from nBands on reads 0. Silence or no sound gives zeros. Never null, never
// allocates, main thread only.
// Callers read the array and must not write into it: to stay cheap at
// thousands of calls a frame, a call clears only the entries the previous call
// filled, not all 8192.
float* ofSoundGetSpectrum(int nBands);

namespace ofdetail {
// Closes the audio engine if it was started (idempotent). Called by the frame
// loop at exit. Players that still exist stay loaded but silent.
void soundShutdown();
}  // namespace ofdetail
