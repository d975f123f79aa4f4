// Whole frames of the real application: ofApp from src/ over the toolkit's test
// build, run by ofRunApp in a real window (needs DISPLAY), with the demo track
// playing on the null output so the particles' discs follow live music.
//
// With no arguments it runs three child processes of itself, one after the
// other, and prints their figures side by side:
//   paced    the program as shipped: 60 fps pacing, the steady population
//   unpaced  the same with the pacing and the swap's vertical sync switched
//            off after setup: what a frame really costs
//   empty    unpaced with births switched off (birthRate = 0 after setup): the
//            floor of fade + showing the buffer + swap
// and the ratio of the unpaced frame to the empty one.
//
// One child:  frame_bench --mode paced|unpaced|empty [--frames N]
//                         [--warmup-seconds S] [--rss-every N]
// It first runs S seconds (default 3: longer than a particle's 2 s life, so
// the population has settled), then measures N frames. A frame interval is the
// time from one update() to the next, so it holds the whole frame: update,
// draw, the pacing wait and the swap. CPU use is the process's CPU time
// (every thread: llvmpipe's, the audio thread's) over the wall time of the
// measured frames. --rss-every prints the resident memory every N frames
// (for long runs that look for growth).
//
// Not a test: it prints figures and fails only when it cannot run.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/window.h"
#include "graphics/testing.h"
#include "ofApp.h"
#include "sound/testing.h"

namespace {

enum class Mode { Paced, Unpaced, Empty };

struct Options {
  Mode mode = Mode::Paced;
  long frames = 1800;
  double warmupSeconds = 3.0;
  long rssEvery = 0;
};

double monotonicSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double processCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Resident set from /proc, in MiB; -1 if it cannot be read.
double residentMiB(const char* field = "VmRSS:") {
  FILE* f = fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  double kib = -1;
  const size_t len = strlen(field);
  while (fgets(line, sizeof line, f) != nullptr) {
    if (strncmp(line, field, len) == 0) {
      kib = atof(line + len);
      break;
    }
  }
  fclose(f);
  return kib < 0 ? -1 : kib / 1024.0;
}

double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(std::ceil(q * v.size())) - 1);
  return v[i];
}

// What one child measures; filled in while the application still exists.
struct Figures {
  std::vector<double> intervalsMs, updateMs, drawMs;
  double cpuCores = 0;
  double wallSeconds = 0;
  double rssMiB = 0, peakRssMiB = 0, heldSpectraMiB = 0;
  double anonMiB = 0, fileMiB = 0;  // private memory; mapped files (libraries: LLVM, Mesa)
  double particles = 0;
  double litShare = 0;  // of the population with a visible disc, averaged
  double trianglesPerFrame = 0, shapesPerFrame = 0;
  double verticesPerFrame = 0, flushesPerFrame = 0;  // batches handed to GL
};

Options gOptions;
Figures gFigures;

class BenchApp : public ofApp {
 public:
  void setup() override {
    ofApp::setup();
    if (gOptions.mode != Mode::Paced) {
      // Both limits off: the layer's pacing, and the swap's wait for a
      // refresh (Xvfb's Present extension fakes a 60 Hz one).
      ofSetFrameRate(0);
      glfwSwapInterval(0);
    }
    if (gOptions.mode == Mode::Empty) birthRate = 0;
    start_ = monotonicSeconds();
  }

  void update() override {
    const double t = monotonicSeconds();
    if (measuring_) {
      gFigures.intervalsMs.push_back((t - lastUpdate_) * 1e3);
      if (static_cast<long>(gFigures.intervalsMs.size()) == gOptions.frames) {
        finish(t);
        return;
      }
      if (gOptions.rssEvery > 0 && gFigures.intervalsMs.size() % gOptions.rssEvery == 0) {
        printf("after %zu frames (%.0f s): resident %.1f MiB, %zu particles, %zu with a visible disc\n",
               gFigures.intervalsMs.size(), t - wallStart_, residentMiB(), particles.size(),
               litCount());
        fflush(stdout);
      }
    } else if (t - start_ >= gOptions.warmupSeconds) {
      measuring_ = true;
      cpuStart_ = processCpuSeconds();
      wallStart_ = t;
      ofdetail::testing::resetBatchCounters();
    }
    lastUpdate_ = t;
    ofApp::update();
    if (measuring_) {
      gFigures.updateMs.push_back((monotonicSeconds() - t) * 1e3);
      // The demo track beats, so discs come and go: the share that shows one
      // is sampled every 30th frame (outside the timed update) and averaged.
      if (gFigures.intervalsMs.size() % 30 == 0 && !particles.empty()) {
        litShareSum_ += static_cast<double>(litCount()) / static_cast<double>(particles.size());
        litSamples_++;
      }
    }
  }

  void draw() override {
    const double t = monotonicSeconds();
    ofApp::draw();
    if (measuring_) gFigures.drawMs.push_back((monotonicSeconds() - t) * 1e3);
  }

 private:
  // A disc shows once its largest held level reaches 1 (radius 0.5 px).
  size_t litCount() const {
    size_t lit = 0;
    for (const Particle& p : particles) {
      const float* h = p.heldSpectrum.get();
      if (p.alive && *std::max_element(h, h + p.bandCount) >= 1.0f) lit++;
    }
    return lit;
  }

  void finish(double now) {
    gFigures.wallSeconds = now - wallStart_;
    gFigures.cpuCores = (processCpuSeconds() - cpuStart_) / gFigures.wallSeconds;
    gFigures.rssMiB = residentMiB();
    gFigures.peakRssMiB = residentMiB("VmHWM:");
    gFigures.anonMiB = residentMiB("RssAnon:");
    gFigures.fileMiB = residentMiB("RssFile:") + residentMiB("RssShmem:");
    gFigures.particles = static_cast<double>(particles.size());
    gFigures.heldSpectraMiB = gFigures.particles * Particle::kHeldSpectrumCapacity *
                              sizeof(float) / (1024.0 * 1024.0);
    // Proof that the spectrum behind the requests is alive.
    gFigures.litShare = litSamples_ > 0 ? litShareSum_ / litSamples_ : 0;
    const ofdetail::BatchCounters& c = ofdetail::testing::batchCounters();
    const double frames = static_cast<double>(gFigures.intervalsMs.size());
    gFigures.trianglesPerFrame = static_cast<double>(c.triangles) / frames;
    gFigures.shapesPerFrame = static_cast<double>(c.shapes) / frames;
    gFigures.verticesPerFrame = static_cast<double>(c.vertices) / frames;
    gFigures.flushesPerFrame = static_cast<double>(c.flushes) / frames;
    ofdetail::windowSetCloseFlag();
  }

  double start_ = 0, lastUpdate_ = 0, cpuStart_ = 0, wallStart_ = 0;
  double litShareSum_ = 0;
  int litSamples_ = 0;
  bool measuring_ = false;
};

const char* modeName(Mode m) {
  switch (m) {
    case Mode::Paced: return "paced";
    case Mode::Unpaced: return "unpaced";
    case Mode::Empty: return "empty";
  }
  return "?";
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--mode" && hasValue) {
      const std::string m = argv[++i];
      if (m == "paced") o.mode = Mode::Paced;
      else if (m == "unpaced") o.mode = Mode::Unpaced;
      else if (m == "empty") o.mode = Mode::Empty;
      else return false;
    } else if (a == "--frames" && hasValue) {
      o.frames = atol(argv[++i]);
    } else if (a == "--warmup-seconds" && hasValue) {
      o.warmupSeconds = atof(argv[++i]);
    } else if (a == "--rss-every" && hasValue) {
      o.rssEvery = atol(argv[++i]);
    } else {
      return false;
    }
  }
  return o.frames > 1;
}

void printChild(const Options& o, const Figures& f) {
  const double lit = 100.0 * f.litShare;
  printf("mode %s: %zu frames over %.2f s\n", modeName(o.mode), f.intervalsMs.size(),
         f.wallSeconds);
  printf("  frame interval  median %.3f ms  p99 %.3f ms  max %.3f ms  (%.2f fps)\n",
         quantile(f.intervalsMs, 0.5), quantile(f.intervalsMs, 0.99),
         quantile(f.intervalsMs, 1.0), f.intervalsMs.size() / f.wallSeconds);
  printf("  update          median %.3f ms  p99 %.3f ms\n", quantile(f.updateMs, 0.5),
         quantile(f.updateMs, 0.99));
  printf("  draw (CPU side) median %.3f ms  p99 %.3f ms\n", quantile(f.drawMs, 0.5),
         quantile(f.drawMs, 0.99));
  printf("  CPU use         %.2f cores (%.1f ms of CPU a frame)\n", f.cpuCores,
         f.cpuCores * f.wallSeconds * 1e3 / static_cast<double>(f.intervalsMs.size()));
  printf("  resident        %.1f MiB (peak %.1f): held spectra %.1f MiB, everything else %.1f MiB\n",
         f.rssMiB, f.peakRssMiB, f.heldSpectraMiB, f.rssMiB - f.heldSpectraMiB);
  printf("                  of which private %.1f MiB, mapped files and shared %.1f MiB\n", f.anonMiB,
         f.fileMiB);
  printf("  particles       %.0f, on average %.1f%% with a visible disc; %.0f shape calls and %.0f triangles a frame\n",
         f.particles, lit, f.shapesPerFrame, f.trianglesPerFrame);
  printf("  batch           %.0f vertices a frame in %.1f flushes\n", f.verticesPerFrame,
         f.flushesPerFrame);
  // One line for the parent to read.
  printf("@@ %s %.6f %.6f %.6f %.6f %.1f %.1f %.0f %.0f\n", modeName(o.mode),
         quantile(f.intervalsMs, 0.5), quantile(f.intervalsMs, 0.99), f.cpuCores,
         quantile(f.updateMs, 0.5), f.rssMiB, f.heldSpectraMiB, f.particles, lit);
  fflush(stdout);
}

int runChild(const Options& o) {
  gOptions = o;
  if (getenv("DISPLAY") == nullptr) {
    fprintf(stderr, "frame_bench: DISPLAY is not set (scripts/bench.sh starts a private Xvfb)\n");
    return 1;
  }
  // Music so the spectrum is alive; the null output so every machine paces
  // the audio the same way.
  if (getenv("ONDREL_TEST_SOUND_PATH") == nullptr) {
    setenv("ONDREL_TEST_SOUND_PATH", ONDREL_SOURCE_DIR "/assets/demo.mp3", 1);
  }
  ofdetail::testing::forceNullSoundOutput(true);
  ofSetupOpenGL(1024, 768, OF_WINDOW);
  ofRunApp(new BenchApp());
  if (static_cast<long>(gFigures.intervalsMs.size()) != o.frames) {
    fprintf(stderr, "frame_bench: the run ended after %zu of %ld frames\n",
            gFigures.intervalsMs.size(), o.frames);
    return 1;
  }
  printChild(o, gFigures);
  return 0;
}

struct Summary {
  bool ok = false;
  double median = 0, p99 = 0, cores = 0, update = 0, rss = 0, held = 0, particles = 0, lit = 0;
};

// This program's own path: /proc/self/exe would name the shell popen runs.
std::string selfPath() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "frame_bench";
  return std::string(buf, static_cast<size_t>(n));
}

Summary runMode(const char* mode, long frames) {
  const std::string cmd = "'" + selfPath() + "' --mode " + std::string(mode) + " --frames " +
                          std::to_string(frames);
  Summary s;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return s;
  char line[512];
  while (fgets(line, sizeof line, p) != nullptr) {
    char name[32];
    if (strncmp(line, "@@ ", 3) == 0) {
      s.ok = sscanf(line, "@@ %31s %lf %lf %lf %lf %lf %lf %lf %lf", name, &s.median, &s.p99,
                    &s.cores, &s.update, &s.rss, &s.held, &s.particles, &s.lit) == 9;
    } else {
      fputs(line, stdout);
    }
  }
  if (pclose(p) != 0) s.ok = false;
  fflush(stdout);
  return s;
}

int runAll() {
  // The figures are for llvmpipe on 8 threads unless the caller says otherwise.
  setenv("LP_NUM_THREADS", "8", 0);
  printf("frame_bench: 1024x768, LP_NUM_THREADS=%s, debug lifetime (2.0 s)\n",
         getenv("LP_NUM_THREADS"));
  fflush(stdout);
  const Summary paced = runMode("paced", 1800);
  const Summary unpaced = runMode("unpaced", 600);
  const Summary empty = runMode("empty", 600);
  if (!paced.ok || !unpaced.ok || !empty.ok) {
    fprintf(stderr, "frame_bench: a run failed\n");
    return 1;
  }
  const double period = 1000.0 / 60.0;
  printf("\nsummary\n");
  printf("  paced    median interval %.3f ms (%+.2f%% of 1/60 s), p99 %.3f ms, %.2f cores\n",
         paced.median, 100.0 * (paced.median - period) / period, paced.p99, paced.cores);
  printf("  unpaced  median frame %.3f ms at %.0f particles (%.0f%% with a visible disc); empty scene %.3f ms\n",
         unpaced.median, unpaced.particles, unpaced.lit, empty.median);
  printf("  ratio    unpaced / empty = %.2f\n", unpaced.median / empty.median);
  printf("  update   median %.3f ms (paced run)\n", paced.update);
  printf("  memory   %.1f MiB resident: held spectra %.1f MiB, everything else %.1f MiB\n",
         paced.rss, paced.held, paced.rss - paced.held);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) return runAll();
  Options o;
  if (!parse(argc, argv, o)) {
    fprintf(stderr,
            "usage: frame_bench [--mode paced|unpaced|empty] [--frames N] "
            "[--warmup-seconds S] [--rss-every N]\n");
    return 2;
  }
  return runChild(o);
}
