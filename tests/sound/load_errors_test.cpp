// Every kind of path that cannot be played gives exactly one error line on
// stderr naming its resolved path, nothing on stdout, no hang, and leaves a
// player that stays silent and quiet whatever it is asked to do.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "sound/ofSoundPlayer.h"
#include "sound/testing.h"
#include "sound_fixtures.h"

namespace {

struct BadFile {
  const char* name;
  // Makes the file in `dir`; returns the path to load and the path the error
  // line must name.
  std::function<std::pair<std::string, std::string>(const std::string& dir)> make;
};

// Shown by the test runner in place of the struct's raw bytes.
void PrintTo(const BadFile& bad, std::ostream* os) { *os << bad.name; }

std::string randomBytesFile(const std::string& dir) {
  std::mt19937 rng(20240607);
  std::vector<char> bytes(64 * 1024);
  for (char& b : bytes) b = char(rng());
  const std::string path = dir + "/random.mp3";
  soundtest::writeFile(path, bytes.data(), bytes.size());
  return path;
}

std::pair<std::string, std::string> same(const std::string& p) { return {p, p}; }

const BadFile kBadFiles[] = {
    {"missing",  // not resolvable, so named exactly as written
     [](const std::string& d) { return same(d + "/./nowhere/../missing.mp3"); }},
    {"empty",
     [](const std::string& d) {
       soundtest::writeFile(d + "/empty.mp3", "", 0);
       return same(d + "/empty.mp3");
     }},
    {"directory",
     [](const std::string& d) {
       mkdir((d + "/folder.mp3").c_str(), 0755);
       return same(d + "/folder.mp3");
     }},
    {"random_bytes_via_dot_dot",  // resolvable: named by its canonical path
     [](const std::string& d) {
       mkdir((d + "/sub").c_str(), 0755);
       const std::string real = randomBytesFile(d);
       return std::make_pair(d + "/sub/../random.mp3", real);
     }},
    {"wav_renamed",
     [](const std::string& d) {
       std::vector<char> wav = soundtest::readFile(
           soundtest::makeWav("tone_1s", 1.0, 44100, 2, "sine 440 sine 660"));
       soundtest::writeFile(d + "/wave.mp3", wav.data(), wav.size());
       return same(d + "/wave.mp3");
     }},
    {"cut_before_first_frame",  // 320 kbit/s frames are longer than 1 KiB
     [](const std::string& d) {
       std::vector<char> mp3 = soundtest::readFile(soundtest::makeMp3(
           "tone_320k", 1.0, 44100, 2, "sine 440 sine 660", "vol 0.5", "-b 320"));
       soundtest::writeFile(d + "/cut.mp3", mp3.data(), 1024);
       return same(d + "/cut.mp3");
     }},
    {"link_to_undecodable",
     [](const std::string& d) {
       const std::string real = randomBytesFile(d);
       symlink(real.c_str(), (d + "/link.mp3").c_str());
       return std::make_pair(d + "/link.mp3", real);
     }},
    {"dangling_link",
     [](const std::string& d) {
       symlink((d + "/gone.mp3").c_str(), (d + "/dangling.mp3").c_str());
       return same(d + "/dangling.mp3");
     }},
    {"fifo",  // nobody writes to it: opening must not wait for a writer
     [](const std::string& d) {
       mkfifo((d + "/pipe.mp3").c_str(), 0644);
       return same(d + "/pipe.mp3");
     }},
    {"dev_zero", [](const std::string&) { return same("/dev/zero"); }},
    {"unreadable",
     [](const std::string& d) {
       std::vector<char> mp3 = soundtest::readFile(soundtest::makeMp3(
           "tone_320k", 1.0, 44100, 2, "sine 440 sine 660", "vol 0.5", "-b 320"));
       soundtest::writeFile(d + "/locked.mp3", mp3.data(), mp3.size());
       chmod((d + "/locked.mp3").c_str(), 0);
       return same(d + "/locked.mp3");
     }},
};

class LoadError : public ::testing::TestWithParam<BadFile> {};

TEST_P(LoadError, OneLineOnStderrThenASilentPlayer) {
  const BadFile& bad = GetParam();
  if (std::string(bad.name) == "unreadable" && geteuid() == 0) {
    GTEST_SKIP() << "root reads files whatever their mode";
  }
  const std::string dir = soundtest::makeScratchDir(bad.name);
  const auto [path, named] = bad.make(dir);

  ofSoundPlayer player;
  soundtest::ConsoleCapture load;
  const auto started = std::chrono::steady_clock::now();
  const bool loaded = player.load(path, false);
  const auto took = std::chrono::steady_clock::now() - started;
  load.stop();

  EXPECT_FALSE(loaded);
  EXPECT_FALSE(player.isLoaded());
  EXPECT_EQ(load.err(), "[ error ] ofFmodSoundPlayer: loadSound(): could not load \"" + named + "\"\n");
  EXPECT_EQ(load.out(), "");
  EXPECT_LT(took, std::chrono::seconds(5));

  soundtest::ConsoleCapture use;
  player.setVolume(0.5f);
  player.play();
  player.setLoop(true);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));  // a few output blocks
  const float* spectrum = ofSoundGetSpectrum(64);
  const bool playing = player.isPlaying();
  const int voices = ofdetail::testing::activeSoundVoices();
  use.stop();

  EXPECT_EQ(use.err(), "");
  EXPECT_EQ(use.out(), "");
  EXPECT_FALSE(playing);
  EXPECT_EQ(voices, 0);
  EXPECT_FLOAT_EQ(player.getVolume(), 0.5f);
  for (int i = 0; i < 8192; i++) ASSERT_EQ(spectrum[i], 0.0f) << "entry " << i;
  chmod((dir + "/locked.mp3").c_str(), 0644);  // let the build tree be cleaned
}

INSTANTIATE_TEST_SUITE_P(Paths, LoadError, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
