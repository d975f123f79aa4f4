/*
 * Builds audio fixtures by running sox, lame and ffmpeg through the shell, and captures console
 * output at descriptor level. The WAV and MP3 makers share one path: reuse a finished file if
 * present, otherwise generate under a per-process temporary name and move the result into place. A
 * command that fails while making a fixture throws, whereas a failed decode or an unreadable file
 * comes back as an empty vector. Console capture works as a pair of steps, redirect on
 * construction and restore on stop, and its text can be read only after the stop.
 */
#include "sound_fixtures.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>

namespace soundtest {

namespace {

void runOrThrow(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The pid keeps parallel test processes off each other's partial files, and staying in the
// target's folder lets the final mv be a plain rename. With pid 42, a.mp3 becomes a.mp3.tmp42, to
// which callers add the extension.
std::string tempName(const std::string& path) {
  return path + ".tmp" + std::to_string(getpid());
}

}  // namespace

std::string fixtureDir() {
  const std::string dir = std::string(ONDREL_BINARY_DIR) + "/tests/sound/fixtures";
  runOrThrow("mkdir -p '" + dir + "'");
  return dir;
}

std::string makeScratchDir(const std::string& tag) {
  std::string templ = fixtureDir() + "/scratch-" + tag + "-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable, NUL-terminated buffer.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  char* real = realpath(buf.data(), nullptr);
  std::string canonical(real);
  free(real);
  return canonical;
}

std::string makeWav(const std::string& name, double seconds, int rate, int channels,
                    const std::string& synth) {
  const std::string path = fixtureDir() + "/" + name + ".wav";
  if (exists(path)) return path;
  const std::string tmp = tempName(path) + ".wav";
  runOrThrow("sox -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " '" +
             tmp + "' synth " + std::to_string(seconds) + " " + synth);
  runOrThrow("mv '" + tmp + "' '" + path + "'");
  return path;
}

std::string makeMp3(const std::string& name, double seconds, int rate, int channels,
                    const std::string& synth, const std::string& effects,
                    const std::string& lameOptions) {
  const std::string path = fixtureDir() + "/" + name + ".mp3";
  // The name alone is the cache key: a call with other parameters under the same name gets the
  // earlier file, so changed parameters need a new name.
  if (exists(path)) return path;
  const std::string wav = tempName(path) + ".wav";
  const std::string mp3 = tempName(path) + ".mp3";
  runOrThrow("sox -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " '" +
             wav + "' synth " + std::to_string(seconds) + " " + synth + " " + effects);
  runOrThrow("lame --quiet " + lameOptions + " '" + wav + "' '" + mp3 + "'");
  runOrThrow("rm -f '" + wav + "'");
  // rename() is atomic: a parallel test sees either no file or a whole one.
  runOrThrow("mv '" + mp3 + "' '" + path + "'");
  return path;
}

std::vector<float> ffmpegDecode(const std::string& path) {
  const std::string raw = tempName(path) + ".f32";
  const std::string command =
      "ffmpeg -nostdin -v error -y -i '" + path + "' -f f32le '" + raw + "'";
  std::vector<float> samples;
  if (std::system(command.c_str()) == 0) {
    std::vector<char> bytes = readFile(raw);
    // Division drops an incomplete trailing float: 10 bytes give 2 floats, and 8 bytes are copied.
    samples.resize(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  }
  std::remove(raw.c_str());
  return samples;
}

std::vector<char> readFile(const std::string& path) {
  std::vector<char> data;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return data;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
  std::fclose(f);
  return data;
}

void writeFile(const std::string& path, const char* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

ConsoleCapture::ConsoleCapture() {
  // Text buffered before the capture must reach the real console now, or it would land in the
  // files.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  const std::string base = fixtureDir() + "/console" + std::to_string(getpid());
  outPath_ = base + ".out";
  errPath_ = base + ".err";
  savedOut_ = dup(1);
  savedErr_ = dup(2);
  int o = open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int e = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(o, 1);
  dup2(e, 2);
  close(o);
  close(e);
  active_ = true;
}

void ConsoleCapture::stop() {
  // Lets the destructor follow an explicit stop() without closing the saved descriptors twice.
  if (!active_) return;
  // Flushed while 1 and 2 still point at the files, so buffered text is captured.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  dup2(savedOut_, 1);
  dup2(savedErr_, 2);
  close(savedOut_);
  close(savedErr_);
  active_ = false;
  std::vector<char> o = readFile(outPath_), e = readFile(errPath_);
  out_.assign(o.begin(), o.end());
  err_.assign(e.begin(), e.end());
  std::remove(outPath_.c_str());
  std::remove(errPath_.c_str());
}

// Restores the console when a failed ASSERT leaves the test early.
ConsoleCapture::~ConsoleCapture() { stop(); }

}  // namespace soundtest
