#include "sound/spectrum.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "sound/engine.h"
#include "sound/ofSoundPlayer.h"

#if ONDREL_TESTING
#include <functional>
#include <utility>

#include "sound/testing.h"
#endif

namespace ofdetail {

struct SpectrumAnalyser::Fft {
  kiss_fftr_cfg cfg = nullptr;
  float window[kSpectrumWindowFrames];
  float windowSum = 0;
  kiss_fft_scalar input[kSpectrumWindowFrames];
  kiss_fft_cpx output[kSpectrumWindowFrames / 2 + 1];
};

SpectrumAnalyser::SpectrumAnalyser() : fft_(new Fft) {
  fft_->cfg = kiss_fftr_alloc(kSpectrumWindowFrames, 0, nullptr, nullptr);
  // Periodic Hann: the form whose shifted copies sum flat, the usual choice
  // for a spectrum of a running signal. Its sum is N/2.
  const double kTwoPi = 6.283185307179586;
  float sum = 0;
  for (int n = 0; n < kSpectrumWindowFrames; n++) {
    fft_->window[n] = float(0.5 - 0.5 * std::cos(kTwoPi * n / kSpectrumWindowFrames));
    sum += fft_->window[n];
  }
  fft_->windowSum = sum;
}

SpectrumAnalyser::~SpectrumAnalyser() {
  if (fft_->cfg) kiss_fftr_free(fft_->cfg);
  delete fft_;
}

void SpectrumAnalyser::reset() { std::fill(std::begin(history_), std::end(history_), 0.0f); }

void SpectrumAnalyser::analyse(const float* window, float* levels) {
  if (!fft_->cfg) {
    std::fill(levels, levels + kSpectrumBins, 0.0f);
    return;
  }
  for (int n = 0; n < kSpectrumWindowFrames; n++) fft_->input[n] = window[n] * fft_->window[n];
  kiss_fftr(fft_->cfg, fft_->input, fft_->output);
  const float scale = 2.0f / fft_->windowSum;
  for (int k = 0; k < kSpectrumBins; k++) {
    const float re = fft_->output[k].r;
    const float im = fft_->output[k].i;
    const float m = std::sqrt(re * re + im * im) * scale;
    levels[k] = 20.0f * log10f(1.0f + m);
  }
}

void SpectrumAnalyser::push(const float* stereo, int frames) {
  if (frames <= 0) return;
  const int N = kSpectrumWindowFrames;
  if (frames >= N) {
    const float* tail = stereo + 2 * (frames - N);
    for (int i = 0; i < N; i++) history_[i] = tail[2 * i];
  } else {
    std::memmove(history_, history_ + frames, sizeof(float) * size_t(N - frames));
    for (int i = 0; i < frames; i++) history_[N - frames + i] = stereo[2 * i];
  }
  float levels[kSpectrumBins];
  analyse(history_, levels);
  publishSpectrumLevels(levels);
}

// ---------------------------------------------------------------- publication

namespace {

// Even: stable; odd: a write is in progress.
std::atomic<uint32_t> gSequence{0};
std::atomic<float> gPublished[kSpectrumBins];
// Main thread only: the last whole set read, used if every attempt tears, and
// the sequence it was published under (odd: none yet). The audio thread
// publishes once per output block while the particles read thousands of
// times a frame, so most reads find the sequence unchanged and copy this set
// instead of loading the atomics one by one.
float gLastRead[kSpectrumBins];
uint32_t gLastReadSequence = 1;
constexpr int kReadAttempts = 4;

}  // namespace

void publishSpectrumLevels(const float* levels) {
  const uint32_t s = gSequence.load(std::memory_order_relaxed);
  gSequence.store(s + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  for (int k = 0; k < kSpectrumBins; k++) gPublished[k].store(levels[k], std::memory_order_relaxed);
  gSequence.store(s + 2, std::memory_order_release);
}

void clearPublishedSpectrum() {
  const float zeros[kSpectrumBins] = {};
  publishSpectrumLevels(zeros);
}

void readPublishedSpectrum(float* levels) {
  for (int attempt = 0; attempt < kReadAttempts; attempt++) {
    const uint32_t before = gSequence.load(std::memory_order_acquire);
    if (before & 1u) continue;
    // Every publication moves the sequence on by 2, so an equal even value
    // means the set read last is still the one published.
    if (before == gLastReadSequence) break;
    for (int k = 0; k < kSpectrumBins; k++) levels[k] = gPublished[k].load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (gSequence.load(std::memory_order_relaxed) == before) {
      std::memcpy(gLastRead, levels, sizeof(gLastRead));
      gLastReadSequence = before;
      return;
    }
  }
  std::memcpy(levels, gLastRead, sizeof(gLastRead));
}

// ------------------------------------------------------------- the shared array

namespace {

float gSpectrum[kSpectrumCapacity];
// Leading entries the previous call may have left non-zero; everything past
// it is already 0, which is what lets a call skip clearing 32 KiB.
int gSpectrumWritten = 0;

#if ONDREL_TESTING
std::function<void(float*, int)>& spectrumSource() {
  static std::function<void(float*, int)> source;
  return source;
}
#endif

// Band i covers the i-th n-th of the bins: the loudest bin in it when bands
// are wider than bins, the bin it falls in when they are narrower.
void mapBins(const float* bins, float* bands, int n) {
  if (n == kSpectrumBins) {
    std::memcpy(bands, bins, sizeof(float) * kSpectrumBins);
  } else if (n < kSpectrumBins) {
    for (int i = 0; i < n; i++) {
      const int lo = i * kSpectrumBins / n;
      const int hi = std::max(lo + 1, (i + 1) * kSpectrumBins / n);
      bands[i] = *std::max_element(bins + lo, bins + hi);
    }
  } else {
    // Band i takes bin i*64/n: bin k fills bands [ceil(k*n/64), ceil((k+1)*n/64)).
    for (int k = 0; k < kSpectrumBins; k++) {
      const int lo = (k * n + kSpectrumBins - 1) / kSpectrumBins;
      const int hi = ((k + 1) * n + kSpectrumBins - 1) / kSpectrumBins;
      std::fill(bands + lo, bands + hi, bins[k]);
    }
  }
}

}  // namespace

}  // namespace ofdetail

float* ofSoundGetSpectrum(int nBands) {
  using namespace ofdetail;
  const int n = std::clamp(nBands, 0, kSpectrumCapacity);
  const int written = std::min(gSpectrumWritten, kSpectrumCapacity);
  if (written > n) std::fill(gSpectrum + n, gSpectrum + written, 0.0f);
  gSpectrumWritten = n;
#if ONDREL_TESTING
  if (spectrumSource()) {
    std::memset(gSpectrum, 0, sizeof(float) * size_t(n));
    spectrumSource()(gSpectrum, n);
    return gSpectrum;
  }
#endif
  soundEngineStart();
  if (n == 0) return gSpectrum;
  float bins[kSpectrumBins];
  readPublishedSpectrum(bins);
  mapBins(bins, gSpectrum, n);
  return gSpectrum;
}

#if ONDREL_TESTING
void ofdetail::testing::setSpectrumSource(std::function<void(float* levels, int nBands)> fn) {
  ofdetail::spectrumSource() = std::move(fn);
}
#endif
