// ofApp::update at the debug build's steady population (2500 births a second,
// 2.0 s lives: about 5000 particles), each particle making its own request of
// the real ofSoundGetSpectrum while the demo track plays on the null output.
// The clock is the test build's injected one, stepped by exactly 1/60 s a
// frame, so every measured update bears and buries about 42 particles as the
// program's do. Runs on one core: the update is all on the main thread (the
// null output's audio thread sleeps between its blocks).
// Run: build/bench/app/app_bench   (scripts/bench.sh runs it with the rest)
#include <time.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>


#include "app/testing.h"
#include "ofApp.h"
#include "sound/ofSoundPlayer.h"
#include "sound/testing.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

std::string demoTrack() { return std::string(ONDREL_SOURCE_DIR) + "/assets/demo.mp3"; }

// The application as setup() leaves it, minus the parts that need a window
// (the trail buffer and the pacing take no part in the update). Made once for
// every benchmark: settling takes three seconds of real time.
struct SteadyApp {
  SteadyApp() {
    ofdetail::testing::forceNullSoundOutput(true);
    ofdetail::testing::setWindowSize(1024, 768);
    app = std::make_unique<ofApp>();
    if (!app->soundPlayer.load(demoTrack(), false)) std::abort();
    app->soundPlayer.setVolume(0.5f);
    app->soundPlayer.play();
    app->soundPlayer.setLoop(true);
    param.setup();
    app->trailPersistence = 0.9f;
    app->birthRate = 2500;
    app->birthAccumulator = 0;
    now = 1.0;
    ofdetail::testing::setElapsedTime(now);
    app->previousTime = ofGetElapsedTimef();
    // Three seconds at the program's own pace, so the held spectra rise and
    // fall with the music as they do on screen (the demo track beats: a
    // disc's size comes and goes). How many particles show a disc is
    // averaged over the last second.
    const double start = wallSeconds();
    for (int i = 0; i < 180; i++) {
      step();
      if (i >= 120) litShare += litCount() / static_cast<double>(app->particles.size()) / 60.0;
      sleepUntil(start + (i + 1) * kFrameSeconds);
    }
  }
  ~SteadyApp() {
    app.reset();
    ofdetail::testing::setElapsedTime(-1);
    ofdetail::soundShutdown();
  }
  void step() {
    now += kFrameSeconds;
    ofdetail::testing::setElapsedTime(now);
    app->update();
  }
  // Particles whose largest held level makes a disc of radius 0.5 px or more.
  size_t litCount() const {
    size_t lit = 0;
    for (const Particle& p : app->particles) {
      const float* h = p.heldSpectrum.get();
      if (p.alive && *std::max_element(h, h + p.bandCount) >= 1.0f) lit++;
    }
    return lit;
  }
  static double wallSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
  }
  static void sleepUntil(double seconds) {
    const double left = seconds - wallSeconds();
    if (left > 0) usleep(static_cast<useconds_t>(left * 1e6));
  }

  std::unique_ptr<ofApp> app;
  double now = 0;
  double litShare = 0;  // of the population, averaged over the warm-up's last second
};

SteadyApp* gSteady = nullptr;

void BM_UpdateAtSteadyPopulation(benchmark::State& state) {
  SteadyApp& s = *gSteady;
  size_t population = 0;
  for (auto _ : state) {
    s.step();
    population += s.app->particles.size();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["particles"] = static_cast<double>(population) / frames;
  // Proof that the spectrum behind the requests is alive, not zeros.
  state.counters["share with a disc"] = s.litShare;
  state.counters["per particle"] = benchmark::Counter(
      static_cast<double>(population), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel("real spectrum, demo track on the null output");
}
BENCHMARK(BM_UpdateAtSteadyPopulation)->Unit(benchmark::kMicrosecond);

// The request alone, as a particle makes it (64 bands), with the same music
// playing. bench/sound measures it on a noise fixture, 64 and 8192 bands.
void BM_SpectrumRequest64(benchmark::State& state) {
  float sink = 0;
  for (auto _ : state) {
    const float* spectrum = ofSoundGetSpectrum(64);
    sink += spectrum[5];
    benchmark::DoNotOptimize(sink);
  }
  state.SetLabel("real engine, null output, demo track");
}
BENCHMARK(BM_SpectrumRequest64)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  gSteady = new SteadyApp();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete gSteady;
  return 0;
}
