// Helpers for the sound tests: small MP3 files made on demand with sox and
// lame (so they carry the LAME/Xing gapless header), an independent decode by
// ffmpeg, and capture of what reaches the console's two streams.
#pragma once

#include <string>
#include <vector>

namespace soundtest {

// A folder under the build tree for generated files (created if missing).
std::string fixtureDir();
// A fresh, empty, canonical folder for one test's own files.
std::string makeScratchDir(const std::string& tag);

// `seconds` of sox's synth effect (e.g. "sine 440 sine 660") at `rate` and
// `channels`, then any sox effects (`effects`, e.g. "vol 0.5"), encoded by
// lame with `lameOptions`. Made once per build tree; safe to call from tests
// running in parallel.
std::string makeMp3(const std::string& name, double seconds, int rate, int channels,
                    const std::string& synth, const std::string& effects = "",
                    const std::string& lameOptions = "-b 128");
// The same signal as a WAV file (no MP3 involved).
std::string makeWav(const std::string& name, double seconds, int rate, int channels,
                    const std::string& synth);

// ffmpeg's decode of `path` as interleaved floats; empty if ffmpeg fails.
std::vector<float> ffmpegDecode(const std::string& path);

std::vector<char> readFile(const std::string& path);
void writeFile(const std::string& path, const char* data, size_t size);

// Redirects file descriptors 1 and 2 (and flushes stdio and iostreams around
// it) so that everything written by any layer is caught.
class ConsoleCapture {
 public:
  ConsoleCapture();
  ~ConsoleCapture();
  void stop();
  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

 private:
  int savedOut_ = -1, savedErr_ = -1;
  std::string outPath_, errPath_, out_, err_;
  bool active_ = false;
};

}  // namespace soundtest
