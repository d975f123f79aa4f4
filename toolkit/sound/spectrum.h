// The output spectrum: analysis on the audio thread, publication to the main
// thread, and the array that ofSoundGetSpectrum hands out.
//
// The analyser keeps the most recent 128 frames of the output's first channel
// (after volume and mixing) and, once per output block, turns them into 64
// levels: a Hann-windowed 128-point real FFT (kissfft), bin magnitude
// m_k = 2|X_k| / sum(w), level 20*log10f(1 + m_k). It publishes them through a
// sequence lock whose data are atomics, so a reader never sees a torn set and
// the hand-off is data-race free; the reader never waits (after a few torn
// attempts it keeps the last whole set it read).
//
// Threading: push() on the audio thread only (the single writer); reads and
// ofSoundGetSpectrum on the main thread. Failure: if the FFT state cannot be
// allocated the analyser publishes zeros.
#pragma once

namespace ofdetail {

constexpr int kSpectrumCapacity = 8192;                   // floats in the shared array
constexpr int kSpectrumBins = 64;                         // levels the analyser makes
constexpr int kSpectrumWindowFrames = 2 * kSpectrumBins;  // FFT length, frames

class SpectrumAnalyser {
 public:
  SpectrumAnalyser();
  ~SpectrumAnalyser();
  SpectrumAnalyser(const SpectrumAnalyser&) = delete;
  SpectrumAnalyser& operator=(const SpectrumAnalyser&) = delete;

  // Forgets the history. Only while no push() can run.
  void reset();
  // Audio thread: appends a block of interleaved stereo output frames, then
  // analyses the latest window and publishes its levels.
  void push(const float* interleavedStereo, int frames);
  // The levels of one window of kSpectrumWindowFrames mono samples, oldest
  // first, into levels[0, kSpectrumBins). A pure function of its input (the
  // scratch space is the analyser's own, so one caller at a time).
  void analyse(const float* window, float* levels);

 private:
  struct Fft;
  Fft* fft_;
  float history_[kSpectrumWindowFrames] = {};  // first channel, oldest first
};

// Single writer at a time (the audio thread, or the main thread while the
// output is stopped).
void publishSpectrumLevels(const float* levels);
void clearPublishedSpectrum();
// Main thread: the latest published levels.
void readPublishedSpectrum(float* levels);

}  // namespace ofdetail
