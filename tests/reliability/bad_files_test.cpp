// Whatever sits at the music path, the real program gives the one load error
// line (or plays the file, if it decodes) within 2 s, runs on at the paced
// frame rate with no thread of its own spinning, and exits 0 on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "program.h"
#include "sound_fixtures.h"
#include "support.h"

namespace {

using std::chrono::milliseconds;

enum class Outcome { Fails, Plays };

struct Fixture {
  std::string load;   // what ONDREL_TEST_SOUND_PATH names
  std::string named;  // the path the error line must name (Fails only)
};

struct BadFile {
  std::string name;
  Outcome outcome;
  std::function<Fixture(const std::string& dir)> make;
  bool asNobody = false;  // run the program as an unprivileged user
};
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

std::string sh(const std::string& command) {
  int status = 0;
  std::string out = e2e::shell(command, &status);
  if (status != 0) ADD_FAILURE() << "failed (" << status << "): " << command;
  return out;
}

// Two seconds of tone and noise at the given rate and channel count.
std::string toneMp3(int rate, int channels, bool vbr) {
  const std::string khz = rate % 1000 ? std::to_string(rate / 1000.0).substr(0, 6)
                                      : std::to_string(rate / 1000);
  const std::string name = "rel_" + std::to_string(rate) + "_" + std::to_string(channels) +
                           (vbr ? "_vbr" : "_cbr");
  const std::string lame = std::string(vbr ? "-V 6" : "-b 32") + " --resample " + khz +
                           (channels == 1 ? " -m m" : " -m j");
  const std::string path = soundtest::makeMp3(name, 2.0, rate, channels,
                                              "sine 300 sine 1200", "vol 0.7", lame);
  // The table claims these rates and channel counts: hold it to that.
  const std::string probe = sh("ffprobe -v error -select_streams a:0 -show_entries "
                               "stream=sample_rate,channels -of default=nw=1:nk=1 '" + path + "'");
  EXPECT_EQ(probe, std::to_string(rate) + "\n" + std::to_string(channels) + "\n") << path;
  return path;
}

std::string demo() { return soundtest::makeMp3("rel_demo", 3.0, 44100, 2, "sine 440 sine 660"); }

void copyBytes(const std::string& from, const std::string& to, size_t limit = size_t(-1)) {
  std::vector<char> bytes = soundtest::readFile(from);
  if (bytes.size() > limit) bytes.resize(limit);
  soundtest::writeFile(to, bytes.data(), bytes.size());
}

Fixture same(const std::string& p) { return {p, p}; }

std::vector<BadFile> cases() {
  std::vector<BadFile> table = {
      {"missing", Outcome::Fails, [](const std::string& d) { return same(d + "/missing.mp3"); }},
      {"dangling_link", Outcome::Fails,
       [](const std::string& d) {
         symlink((d + "/gone.mp3").c_str(), (d + "/dangling.mp3").c_str());
         return same(d + "/dangling.mp3");
       }},
      {"link_loop", Outcome::Fails,  // cannot be resolved: named as written
       [](const std::string& d) {
         symlink((d + "/b.mp3").c_str(), (d + "/a.mp3").c_str());
         symlink((d + "/a.mp3").c_str(), (d + "/b.mp3").c_str());
         return same(d + "/a.mp3");
       }},
      {"link_to_good_file", Outcome::Plays,
       [](const std::string& d) {
         copyBytes(demo(), d + "/real.mp3");
         symlink((d + "/real.mp3").c_str(), (d + "/link.mp3").c_str());
         return Fixture{d + "/link.mp3", ""};
       }},
      {"directory", Outcome::Fails,
       [](const std::string& d) {
         mkdir((d + "/folder.mp3").c_str(), 0755);
         return same(d + "/folder.mp3");
       }},
      {"fifo_without_writer", Outcome::Fails,
       [](const std::string& d) {
         mkfifo((d + "/pipe.mp3").c_str(), 0644);
         return same(d + "/pipe.mp3");
       }},
      {"dev_zero", Outcome::Fails, [](const std::string&) { return same("/dev/zero"); }},
      {"unreadable", Outcome::Fails,
       [](const std::string& d) {
         copyBytes(demo(), d + "/locked.mp3");
         chmod((d + "/locked.mp3").c_str(), 0);
         return same(d + "/locked.mp3");
       },
       /*asNobody=*/true},
      {"empty", Outcome::Fails,
       [](const std::string& d) {
         soundtest::writeFile(d + "/empty.mp3", "", 0);
         return same(d + "/empty.mp3");
       }},
      {"id3_tag_only", Outcome::Fails,
       [](const std::string& d) {
         // A well-formed ID3v2.3 tag (one title frame) and nothing after it.
         const char tag[] = "ID3\x03\x00\x00\x00\x00\x00\x11"
                            "TIT2\x00\x00\x00\x07\x00\x00\x00title\x00";
         soundtest::writeFile(d + "/tag.mp3", tag, sizeof tag - 1);
         return same(d + "/tag.mp3");
       }},
      {"id3_tag_claiming_256_MiB", Outcome::Fails,
       [](const std::string& d) {
         // Sync-safe size 0x0FFFFFFF: the largest a tag can claim, over 4 KiB.
         std::string bytes("ID3\x04\x00\x00\x7f\x7f\x7f\x7f", 10);
         bytes += "TIT2";
         bytes.append(4096, '\x55');
         soundtest::writeFile(d + "/hugetag.mp3", bytes.data(), bytes.size());
         return same(d + "/hugetag.mp3");
       }},
      {"truncated_mid_frame", Outcome::Plays,  // the audio before the cut plays
       [](const std::string& d) {
         const std::string good = demo();
         copyBytes(good, d + "/cut.mp3", soundtest::readFile(good).size() / 2 + 77);
         return Fixture{d + "/cut.mp3", ""};
       }},
      {"bit_flipped", Outcome::Plays,  // the decoder resyncs past damaged frames
       [](const std::string& d) {
         std::vector<char> bytes = soundtest::readFile(demo());
         std::mt19937 rng(7);
         for (int i = 0; i < 400; i++) bytes[rng() % bytes.size()] ^= char(1u << (rng() % 8));
         soundtest::writeFile(d + "/flipped.mp3", bytes.data(), bytes.size());
         return Fixture{d + "/flipped.mp3", ""};
       }},
      {"flac_renamed", Outcome::Fails,
       [](const std::string& d) {
         sh("sox -n -r 44100 -c 2 '" + d + "/x.flac' synth 1 sine 440");
         rename((d + "/x.flac").c_str(), (d + "/flac.mp3").c_str());
         return same(d + "/flac.mp3");
       }},
      {"wav_renamed", Outcome::Fails,
       [](const std::string& d) {
         copyBytes(soundtest::makeWav("rel_wav", 1.0, 44100, 2, "sine 440"), d + "/wav.mp3");
         return same(d + "/wav.mp3");
       }},
      {"sparse_4_GiB", Outcome::Fails,
       [](const std::string& d) {
         sh("truncate -s 4G '" + d + "/sparse.mp3'");
         return same(d + "/sparse.mp3");
       }},
  };
  for (int rate : {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000}) {
    for (int channels : {1, 2}) {
      for (bool vbr : {false, true}) {
        table.push_back({"mp3_" + std::to_string(rate) + (channels == 1 ? "_mono" : "_stereo") +
                             (vbr ? "_vbr" : "_cbr"),
                         Outcome::Plays, [=](const std::string&) {
                           return Fixture{toneMp3(rate, channels, vbr), ""};
                         }});
      }
    }
  }
  return table;
}

class MusicFile : public e2e::DisplayTest, public ::testing::WithParamInterface<BadFile> {};

constexpr milliseconds kLoadBound{2000};
constexpr milliseconds kPlayBound{5000};  // until the first non-zero level reaches a frame
constexpr milliseconds kMeasure{1500};

TEST_P(MusicFile, OneErrorLineOrMusicThenAPacedRunWithNoSpinningThread) {
  const BadFile& c = GetParam();
  const std::string dir = reliability::scratchDir(c.name);
  ASSERT_FALSE(dir.empty());
  const Fixture f = c.make(dir);
  if (::testing::Test::HasFailure()) return;

  e2e::ProgramOptions options;
  options.env = {{"ONDREL_TEST_SOUND_PATH", f.load}};
  if (c.asNobody) {
    if (geteuid() == 0) {
      options.runAsUid = 65534;
      options.runAsGid = 65534;
      // A home of its own: libraries behind the audio device write settings
      // there and complain on stderr about one they cannot use.
      const std::string home = dir + "/home";
      mkdir(home.c_str(), 0700);
      ASSERT_EQ(chown(home.c_str(), 65534, 65534), 0);
      options.env.push_back({"HOME", home});
    } else if (access(f.load.c_str(), R_OK) == 0) {
      GTEST_SKIP() << "cannot make a file this user cannot read";
    }
  }
  const auto started = std::chrono::steady_clock::now();
  e2e::Program program("ondrel-test-debug", options);
  ASSERT_TRUE(program.waitForTrace("setup", e2e::kStartTimeout)) << program.err();
  const auto setupAfter = std::chrono::duration_cast<milliseconds>(
      std::chrono::steady_clock::now() - started);

  if (c.outcome == Outcome::Fails) {
    EXPECT_LE(setupAfter.count(), kLoadBound.count()) << "the load took too long to fail";
    EXPECT_EQ(program.err(), "[ error ] ofFmodSoundPlayer: loadSound(): could not load \"" +
                                 f.named + "\"\n");
  } else {
    EXPECT_TRUE(program.waitForTrace("spectrum-live", kPlayBound)) << "no level ever reached a frame";
    EXPECT_LE(setupAfter.count(), kLoadBound.count()) << "the decode took too long";
    EXPECT_EQ(program.err(), "");
  }
  EXPECT_EQ(program.out(), "");

  // A few frames in, then the quiet run.
  ASSERT_TRUE(program.waitForTrace("frame 10 ", e2e::kStartTimeout));
  const size_t framesBefore = reliability::frameTimes(program.trace()).size();
  const reliability::CpuUse use = reliability::measureCpu(program.pid(), kMeasure);
  const size_t frames = reliability::frameTimes(program.trace()).size() - framesBefore;
  std::printf("[ figures  ] %s: %.1f fps, %s\n", c.name.c_str(),
              double(frames) * 1000.0 / double(kMeasure.count()), use.describe().c_str());

  // No thread beside the main one and the GL driver's own workers is busy: the
  // audio thread (null output or device) and anything the load left behind.
  const reliability::ThreadUse* other = use.busiestExcept({"llvmpipe"}, program.pid());
  if (other != nullptr) {
    EXPECT_LT(other->percent, 5.0) << other->name << "[" << other->tid << "] spins";
  }
  // The main thread keeps to the pacing: never more than 60 frames a second.
  EXPECT_LE(double(frames), 60.0 * double(kMeasure.count()) / 1000.0 + 2.0);
  EXPECT_GT(frames, 0u) << "the frames stopped";
  if (c.outcome == Outcome::Fails) {
    const std::vector<std::string> t = program.trace();
    EXPECT_EQ(e2e::findLine(t, "spectrum-live"), -1) << "a level without music";
  }

  kill(program.pid(), SIGTERM);
  ASSERT_TRUE(program.waitExit(e2e::kExitTimeout));
  ASSERT_TRUE(program.exitedNormally()) << "ended by signal " << program.termSignal();
  EXPECT_EQ(program.exitCode(), 0);
  e2e::shell("rm -rf '" + dir + "'");
}

INSTANTIATE_TEST_SUITE_P(Inputs, MusicFile, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<BadFile>& info) {
                           return info.param.name;
                         });

}  // namespace
