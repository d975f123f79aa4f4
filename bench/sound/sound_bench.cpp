// How long the sound layer's hot paths take: a spectrum request while music
// plays, one output block of mixing plus analysis, and a whole-file decode.
// Run: build/bench/sound/sound_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "sound/decoder.h"
#include "sound/mixer.h"
#include "sound/ofSoundPlayer.h"
#include "sound/output.h"
#include "sound/spectrum.h"
#include "sound/testing.h"

namespace {

// A 30 s stereo MP3, made once with sox and lame.
std::string fixture() {
  const std::string path = std::string(ONDREL_BINARY_DIR) + "/bench/sound/music_30s.mp3";
  const std::string wav = path + ".wav";
  // The leading test makes later calls reuse the finished MP3. Otherwise the && chain has to
  // succeed in full, so a missing sox or lame ends in the abort.
  if (std::system(("test -f '" + path + "' || (sox -n -r 44100 -c 2 '" + wav +
                   "' synth 30 pinknoise vol 0.5 && lame --quiet -b 192 '" + wav + "' '" +
                   path + "' && rm -f '" + wav + "')")
                      .c_str()) != 0) {
    std::abort();
  }
  return path;
}

// Loading sits outside the timed loop, so only the request is measured. Summing one level into
// sink keeps the result in use.
void SpectrumRequestWhilePlaying(benchmark::State& state) {
  ofdetail::testing::forceNullSoundOutput(true);
  ofSoundPlayer player;
  player.load(fixture());
  player.setVolume(0.5f);
  player.play();
  player.setLoop(true);
  const int bands = int(state.range(0));
  float sink = 0;
  for (auto _ : state) {
    const float* s = ofSoundGetSpectrum(bands);
    sink += s[3];
    benchmark::DoNotOptimize(sink);
  }
  // The function is entered again for each band count and each trial of the iteration count, so
  // every entry shuts down the engine it used.
  ofdetail::soundShutdown();
}
BENCHMARK(SpectrumRequestWhilePlaying)->Arg(64)->Arg(8192);

void MixAndAnalyseOneBlock(benchmark::State& state) {
  ofdetail::SoundData sound;
  std::string reason;
  if (!ofdetail::decodeSoundFile(fixture(), &sound, &reason)) std::abort();
  auto shared = std::make_shared<ofdetail::SoundData>(std::move(sound));
  ofdetail::Mixer mixer;
  mixer.setOutputRate(int(state.range(0)));
  // Looping keeps the voice sounding however many blocks the timed loop asks for; 30 s of sound
  // would otherwise run out.
  mixer.start(shared, 0.5f, true);
  ofdetail::SpectrumAnalyser analyser;
  // Two floats per frame, left and right interleaved.
  std::vector<float> block(2 * ofdetail::kOutputBlockFrames);
  for (auto _ : state) {
    mixer.mix(block.data(), ofdetail::kOutputBlockFrames);
    analyser.push(block.data(), ofdetail::kOutputBlockFrames);
    benchmark::ClobberMemory();
  }
  // Items are frames, so items per second over the output rate gives the speed against real time:
  // 44.1 million at 44100 is 1000 times.
  state.SetItemsProcessed(state.iterations() * ofdetail::kOutputBlockFrames);
}
// Equal rates (a straight copy) and 48 kHz output (interpolated).
BENCHMARK(MixAndAnalyseOneBlock)->Arg(44100)->Arg(48000);

void DecodeWholeFile(benchmark::State& state) {
  const std::string path = fixture();
  for (auto _ : state) {
    ofdetail::SoundData sound;
    std::string reason;
    if (!ofdetail::decodeSoundFile(path, &sound, &reason)) std::abort();
    // Every pass sets the same value: 30 s x 44100 x 2 channels x 4 bytes is about 10.1 MiB.
    state.counters["MiB_decoded"] =
        double(sound.frames * sound.channels * sizeof(float)) / (1024.0 * 1024.0);
  }
}
BENCHMARK(DecodeWholeFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
