// Frame cost of the particles' drawing: 5000 particles x 64 concentric discs
// (320 000 circle calls) through the shape batch alone, through the public
// calls, and - when DISPLAY is set - whole frames on the GL driver at
// 1024 x 768 the way the program draws them (fade, particles, copy).
//
// Radii: "music" is what the spectrum gives (levels 0..6, so radii 0..3 px,
// a third of them 0); "large" has radii up to 30 px to show fill cost.
// Run with LP_NUM_THREADS=8 for the figures in the performance notes.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "graphics/batch.h"
#include "graphics/renderer.h"
#include "ofMain.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kParticles = 5000, kBands = 64;

struct Particle {
  ofVec3f position;
  ofColor color;
  float radii[kBands];
};

std::vector<Particle> makeParticles(float maxRadius) {
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> unit(0, 1);
  std::vector<Particle> ps(kParticles);
  for (Particle& p : ps) {
    const float d = 800 * unit(rng), a = 6.2831855f * unit(rng);
    p.position = ofVec3f(kWidth / 2 + cosf(a) * d, kHeight / 2 + sinf(a) * d, 0);
    p.color = ofColor::red;
    p.color.setHue(128 + 127 * unit(rng));
    for (float& r : p.radii) r = unit(rng) < 0.33f ? 0.0f : maxRadius * unit(rng);
  }
  return ps;
}

// Largest held level: the disc radius is half of it.
float maxRadiusFor(int64_t arg) { return arg == 0 ? 6.0f : 60.0f; }
const char* labelFor(int64_t arg) { return arg == 0 ? "music radii" : "large radii"; }

void BM_BatchOnly(benchmark::State& state) {
  const std::vector<Particle> ps = makeParticles(maxRadiusFor(state.range(0)));
  ofdetail::ShapeBatch batch;
  batch.setTarget(kWidth, kHeight, true);
  for (auto _ : state) {
    batch.setState({true, true});
    batch.setColor(0, 0, 0, 25 / 255.0f);
    batch.addRect(0, 0, 0, kWidth, kHeight);
    batch.setState({false, true});
    for (const Particle& p : ps) {
      batch.setColor(p.color.r / 255.0f, p.color.g / 255.0f, p.color.b / 255.0f, 1);
      for (float r : p.radii) batch.addCircle(p.position.x, p.position.y, 0, r / 2.0f, 20);
    }
    batch.finish();
    benchmark::DoNotOptimize(batch.indices().data());
    batch.clear();
  }
  const ofdetail::BatchCounters& c = batch.counters();
  const double frames = static_cast<double>(state.iterations());
  state.counters["triangles/frame"] = static_cast<double>(c.triangles) / frames;
  state.counters["shapes dropped/frame"] = static_cast<double>(c.droppedShapes) / frames;
  state.counters["circle calls/frame"] = kParticles * kBands;
  state.SetLabel(labelFor(state.range(0)));
}
BENCHMARK(BM_BatchOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The public calls with no GL context: setters, shape calls, renderer and
// batch; the flush then drops the batch instead of drawing it.
void BM_PublicCallsNoContext(benchmark::State& state) {
  const std::vector<Particle> ps = makeParticles(maxRadiusFor(state.range(0)));
  for (auto _ : state) {
    ofEnableAlphaBlending();
    ofSetColor(0, 0, 0, 25);
    ofRect(0, 0, kWidth, kHeight);
    ofDisableAlphaBlending();
    for (const Particle& p : ps) {
      ofSetColor(p.color);
      for (float r : p.radii) ofDrawCircle(p.position, r / 2.0f);
    }
    ofdetail::rendererEndFrame();
  }
  state.SetLabel(labelFor(state.range(0)));
}
BENCHMARK(BM_PublicCallsNoContext)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

GLFWwindow* gWindow = nullptr;

bool openContext() {
  if (gWindow != nullptr) return true;
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0' || !glfwInit()) return false;
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
  gWindow = glfwCreateWindow(kWidth, kHeight, "", nullptr, nullptr);
  if (gWindow == nullptr) return false;
  glfwMakeContextCurrent(gWindow);
  if (glewInit() != GLEW_OK) return false;
  ofdetail::rendererSetup(kWidth, kHeight);
  return true;
}

// argument: 0 music radii, 1 large radii, 2 no particles (the empty frame).
void BM_GlFrame(benchmark::State& state) {
  if (!openContext()) {
    state.SkipWithError("no display: GL figures need DISPLAY");
    return;
  }
  const bool empty = state.range(0) == 2;
  const std::vector<Particle> ps = makeParticles(maxRadiusFor(state.range(0)));
  ofFbo trail;
  trail.allocate(kWidth, kHeight, GL_RGB32F, 0);
  trail.begin(true);
  ofBackground(0, 0, 0, 255);
  trail.end();
  for (auto _ : state) {
    ofdetail::rendererBeginFrame(kWidth, kHeight);
    ofBackground(0, 0, 0, 255);
    trail.begin(true);
    ofEnableAlphaBlending();
    ofSetColor(0, 0, 0, 25);
    ofFill();
    ofRect(0, 0, kWidth, kHeight);
    ofDisableAlphaBlending();
    ofFill();
    if (!empty) {
      for (const Particle& p : ps) {
        ofSetColor(p.color);
        for (float r : p.radii) ofDrawCircle(p.position, r / 2.0f);
      }
    }
    trail.end();
    ofSetColor(255, 255, 255);
    trail.draw(0, 0);
    ofdetail::rendererEndFrame();
    glFinish();  // the frame's GL work is done before the swap would come
  }
  state.SetLabel(empty ? "empty frame" : labelFor(state.range(0)));
}
BENCHMARK(BM_GlFrame)->Arg(2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
