// Proves the whole picture through the real program: with music, particles
// with trails on black, every lit pixel on the particles' cyan-blue-magenta-red
// colour path scaled by the fade; without music, the one load error line, a
// black window, and still status 0 on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "program.h"
#include "screen.h"

namespace {

using e2e::kExitTimeout;
using e2e::kStartTimeout;
using e2e::Program;
using e2e::Picture;
using e2e::ProgramOptions;
using e2e::Rgb;
using std::chrono::milliseconds;

// A particle's colour is (0, q, 255), (t, 0, 255) or (255, 0, q) as it ages,
// and the trail fade scales all three channels alike; 8-bit rounding of the
// scaled channels allows one step either way.
bool onTheColourPath(const Rgb& p) {
  const int tolerance = 1;
  const bool cyanToBlue = p.r <= tolerance && p.g <= p.b + tolerance;
  const bool blueToRed = p.g <= tolerance;  // (t, 0, 255) and (255, 0, q)
  return cyanToBlue || blueToRed;
}

std::string buildFile(const std::string& name) {
  return std::string(ONDREL_BINARY_DIR) + "/" + name;
}

class Picture_ : public e2e::DisplayTest {};

TEST_F(Picture_, ParticlesLeaveTrailsInTheirColoursOnly) {
  ProgramOptions options;
  options.env.push_back({"ONDREL_TEST_SOUND_PATH", std::string(ONDREL_SOURCE_DIR) + "/assets/demo.mp3"});
  Program program("ondrel-test-debug", options);
  const std::string window = program.windowId();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(program.waitForTrace("frame 150 ", milliseconds(60000)));

  const Picture picture = e2e::grabWindow(window);
  ASSERT_EQ(picture.width, 1024);
  ASSERT_EQ(picture.height, 768);
  picture.savePpm(buildFile("e2e_picture_music.ppm"));

  long lit = 0, offPath = 0, faded = 0;
  Rgb firstOff{0, 0, 0};
  for (const Rgb& p : picture.pixels) {
    if (p.r == 0 && p.g == 0 && p.b == 0) continue;
    lit++;
    if (!onTheColourPath(p)) {
      if (offPath++ == 0) firstOff = p;
    }
    // Trails: lit pixels dimmer than any particle's own colour, whose
    // brightest channel is always 255.
    if (std::max({p.r, p.g, p.b}) < 200) faded++;
  }
  const long total = static_cast<long>(picture.pixels.size());
  EXPECT_GT(lit, total / 100) << "hardly any particle is visible";
  EXPECT_LT(lit, total) << "no black left";
  EXPECT_GT(faded, lit / 10) << "no fading trails";
  EXPECT_EQ(offPath, 0) << "a pixel off the particles' colour path, first: (" << firstOff.r
                        << ", " << firstOff.g << ", " << firstOff.b << ")";

  kill(program.pid(), SIGTERM);
  ASSERT_TRUE(program.waitExit(kExitTimeout));
  EXPECT_TRUE(program.exitedNormally());
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_EQ(program.err(), "") << "the demo track must load without a word";
}

TEST_F(Picture_, MissingMusicGivesOneLineABlackWindowAndStillExitsZero) {
  // The shipped debug program, with its built-in path, which is not on this machine.
  ASSERT_NE(access("/Users/user/Desktop/hammer.mp3", F_OK), 0) << "the music file exists here";
  Program program("ondrel-debug");
  const std::string window = e2e::findWindowOf(program.pid(), kStartTimeout);
  ASSERT_FALSE(window.empty());
  std::this_thread::sleep_for(milliseconds(2000));  // well over a hundred frames

  const Picture picture = e2e::grabWindow(window);
  ASSERT_EQ(picture.width, 1024);
  ASSERT_EQ(picture.height, 768);
  long lit = 0;
  for (const Rgb& p : picture.pixels) lit += (p.r | p.g | p.b) != 0;
  if (lit) picture.savePpm(buildFile("e2e_picture_no_music.ppm"));
  EXPECT_EQ(lit, 0) << "without music every held level stays 0";

  kill(program.pid(), SIGTERM);
  ASSERT_TRUE(program.waitExit(kExitTimeout));
  ASSERT_TRUE(program.exitedNormally()) << "ended by signal " << program.termSignal();
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_EQ(program.err(),
            "[ error ] ofFmodSoundPlayer: loadSound(): could not load "
            "\"/Users/user/Desktop/hammer.mp3\"\n");
  EXPECT_EQ(program.out(), "");
}

}  // namespace
