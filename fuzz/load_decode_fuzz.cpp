// libFuzzer target: any bytes, taken as the music file, go through the player
// as the application uses it (load, volume, play, loop, spectrum) and through
// the mixer and analyser block by block, and must leave sane state behind.
//
// Single-threaded driver; the engine's null output thread runs beside it, as
// it does in the program. A failed check aborts, which libFuzzer reports with
// the input that caused it.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "log/ofLog.h"
#include "sound/decoder.h"
#include "sound/mixer.h"
#include "sound/ofSoundPlayer.h"
#include "sound/spectrum.h"
#include "sound/testing.h"

namespace {

std::string gPath;

#define FUZZ_CHECK(cond)                                                     \
  do {                                                                       \
    if (!(cond)) {                                                           \
      std::fprintf(stderr, "check failed at line %d: %s\n", __LINE__, #cond); \
      std::abort();                                                          \
    }                                                                        \
  } while (0)

void writeInput(const uint8_t* data, size_t size) {
  const int fd = open(gPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  FUZZ_CHECK(fd >= 0);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    FUZZ_CHECK(n > 0);
    done += size_t(n);
  }
  close(fd);
}

// A level is 20*log10(1 + m) of a magnitude: finite and never negative.
void checkLevels(const float* levels, int n) {
  for (int i = 0; i < n; i++) FUZZ_CHECK(std::isfinite(levels[i]) && levels[i] >= 0.0f);
}

void throughPlayer() {
  ofSoundPlayer player;
  const bool loaded = player.load(gPath);
  FUZZ_CHECK(loaded == player.isLoaded());
  player.setVolume(0.5f);
  player.play();
  player.setLoop(true);
  FUZZ_CHECK(!player.isPlaying() || loaded);
  const float position = player.getPositionSeconds();
  FUZZ_CHECK(std::isfinite(position) && position >= 0.0f);
  const float* spectrum = ofSoundGetSpectrum(64);
  checkLevels(spectrum, 64);
  for (int i = 64; i < 128; i++) FUZZ_CHECK(spectrum[i] == 0.0f);
  // Stop without waiting for the audio thread; the mixer lets go of the sound
  // at a later reclaim, so one input costs no sleep.
  player.stop();
}

void throughMixer() {
  auto sound = std::make_shared<ofdetail::SoundData>();
  std::string reason;
  if (!ofdetail::decodeSoundFile(gPath, sound.get(), &reason)) {
    FUZZ_CHECK(!sound->samples && sound->frames == 0);
    FUZZ_CHECK(!reason.empty());
    return;
  }
  FUZZ_CHECK(sound->samples && sound->frames > 0);
  FUZZ_CHECK(sound->channels >= 1 && sound->channels <= 2);
  FUZZ_CHECK(sound->sampleRate >= 8000 && sound->sampleRate <= 48000);

  const int64_t frames = sound->frames;
  ofdetail::Mixer mixer;
  mixer.setOutputRate(44100);
  ofdetail::VoiceHandle voice = mixer.start(sound, 0.5f, true);
  FUZZ_CHECK(voice.valid());
  ofdetail::SpectrumAnalyser analyser;
  float block[2 * 512];
  float levels[ofdetail::kSpectrumBins];
  // Enough blocks to wrap the loop at least once for short sounds, bounded so
  // that long ones stay cheap.
  const int64_t outFrames = frames * 44100 / sound->sampleRate + 512;
  const int blocks = int(outFrames / 512 + 1 < 24 ? outFrames / 512 + 1 : 24);
  for (int b = 0; b < blocks; b++) {
    mixer.mix(block, 512);
    for (float s : block) FUZZ_CHECK(std::isfinite(s));
    analyser.push(block, 512);
    FUZZ_CHECK(mixer.isPlaying(voice));
    const int64_t at = mixer.positionFrames(voice);
    FUZZ_CHECK(at >= 0 && at < frames);
  }
  analyser.analyse(block, levels);
  checkLevels(levels, ofdetail::kSpectrumBins);
  mixer.setLoop(voice, false);
  mixer.stop(voice);
  mixer.mix(block, 512);
  FUZZ_CHECK(mixer.isReleased(voice));
  mixer.reclaim();
  FUZZ_CHECK(mixer.activeVoices() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ofSetLogLevel(OF_LOG_SILENT);
  ofdetail::testing::forceNullSoundOutput(true);
  const char* dir = std::getenv("TMPDIR");
  gPath = std::string(dir && *dir ? dir : "/tmp") + "/ondrel-fuzz-" + std::to_string(getpid()) + ".mp3";
  std::atexit([] { unlink(gPath.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  writeInput(data, size);
  throughPlayer();
  throughMixer();
  return 0;
}
