// The outside dependencies failing: no display, or a display with no server,
// ends the program with the GLFW line and a non-zero status before any setup;
// no audio device or sound server leaves it on the null output with the
// picture still following the music; a GL driver without frame buffer objects
// or float colour buffers gives the exact trail-buffer line and the particles
// are drawn straight into the window; resizing and minimising the window cost
// no GL error and no crash.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "program.h"
#include "screen.h"
#include "sound_fixtures.h"

namespace {

using std::chrono::milliseconds;

std::string demoTrack() { return std::string(ONDREL_SOURCE_DIR) + "/assets/demo.mp3"; }

// A display number with no server behind it (no lock file, no socket).
std::string deadDisplay() {
  for (int n = 55; n < 200; n++) {
    const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    if (access(lock.c_str(), F_OK) != 0 && access(socket.c_str(), F_OK) != 0) {
      return ":" + std::to_string(n);
    }
  }
  return std::string();
}

void expectEndsZero(e2e::Program& program) {
  kill(program.pid(), SIGTERM);
  ASSERT_TRUE(program.waitExit(e2e::kExitTimeout)) << "still running";
  ASSERT_TRUE(program.exitedNormally()) << "ended by signal " << program.termSignal();
  EXPECT_EQ(program.exitCode(), 0);
}

// Lines of our logger on stderr (other libraries may add their own there).
std::vector<std::string> logLines(const std::string& err) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < err.size()) {
    const size_t end = err.find('\n', at);
    const std::string line = err.substr(at, end == std::string::npos ? end : end - at);
    if (line.rfind("[ ", 0) == 0) lines.push_back(line);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

// ------------------------------------------------------------------ display

struct NoDisplay {
  const char* name;
  bool unset;  // DISPLAY unset, else pointing at a display nobody serves
};

void PrintTo(const NoDisplay& d, std::ostream* os) { *os << d.name; }

class Display : public ::testing::TestWithParam<NoDisplay> {};

TEST_P(Display, GivesTheGlfwLineAndANonZeroStatusNeverAHeadlessRun) {
  const std::string dead = deadDisplay();
  ASSERT_FALSE(dead.empty());
  for (const char* name : {"ondrel", "ondrel-debug", "ondrel-test-debug"}) {
    SCOPED_TRACE(name);
    e2e::ProgramOptions options;
    options.withoutDisplay = GetParam().unset;
    if (!GetParam().unset) options.env = {{"DISPLAY", dead}};
    options.env.push_back({"ONDREL_TEST_SOUND_PATH", demoTrack()});
    e2e::Program program(name, options);
    ASSERT_TRUE(program.waitExit(e2e::kExitTimeout)) << "runs without a display";
    ASSERT_TRUE(program.exitedNormally()) << "ended by signal " << program.termSignal();
    EXPECT_NE(program.exitCode(), 0);
    EXPECT_EQ(program.err(), "[ error ] ofAppGLFWWindow: couldn't init GLFW\n");
    EXPECT_EQ(program.out(), "");
    EXPECT_EQ(e2e::findLine(program.trace(), "setup"), -1) << "set up without a window";
  }
}

INSTANTIATE_TEST_SUITE_P(Missing, Display,
                         ::testing::Values(NoDisplay{"Unset", true}, NoDisplay{"NoServer", false}),
                         [](const ::testing::TestParamInfo<NoDisplay>& i) { return i.param.name; });

// -------------------------------------------------------------------- audio

struct AudioFault {
  const char* name;
  std::vector<std::pair<std::string, std::string>> env;
  const char* output;  // the output it must end up on
};

class Audio : public e2e::DisplayTest, public ::testing::WithParamInterface<AudioFault> {};

TEST_P(Audio, TheMusicStillDrivesThePictureSilentlyOnTheNullOutput) {
  e2e::ProgramOptions options;
  options.env = GetParam().env;
  options.env.push_back({"ONDREL_TEST_SOUND_PATH", demoTrack()});
  e2e::Program program("ondrel-test-debug", options);
  const auto output = program.waitForTrace("sound-output ", e2e::kStartTimeout);
  ASSERT_TRUE(output) << program.err();
  EXPECT_EQ(output->substr(0, output->rfind(' ')), std::string("sound-output ") + GetParam().output);
  EXPECT_TRUE(program.waitForTrace("spectrum-live", milliseconds(5000)))
      << "the picture does not follow the music";
  EXPECT_TRUE(logLines(program.err()).empty()) << program.err();
  expectEndsZero(program);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, Audio,
    ::testing::Values(
        AudioFault{"NoSuchDriver", {{"SDL_AUDIODRIVER", "nosuchdriver"}}, "null"},
        AudioFault{"NoPulseServer",
                   {{"SDL_AUDIODRIVER", "pulseaudio"}, {"PULSE_SERVER", "unix:/nonexistent/pulse"}},
                   "null"},
        AudioFault{"NoAlsaDevice",
                   {{"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "hw:99,0"}}, "null"},
        // The control: a device that does open is used, not the fallback.
        AudioFault{"DiskDevice",
                   {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", "/dev/null"}}, "sdl"}),
    [](const ::testing::TestParamInfo<AudioFault>& i) { return i.param.name; });

// ----------------------------------------------------------------------- GL

// A particle's colour and any scaling of it towards black (see the picture
// test): red 0 with green at most blue, or green 0.
bool onTheColourPath(const e2e::Rgb& p) {
  return (p.r <= 1 && p.g <= p.b + 1) || p.g <= 1;
}

struct GlFault {
  const char* name;
  const char* override;  // MESA_EXTENSION_OVERRIDE
  const char* line;      // the one line of ours on stderr
};

void PrintTo(const GlFault& f, std::ostream* os) { *os << f.name; }
void PrintTo(const AudioFault& f, std::ostream* os) { *os << f.name; }

class TrailBuffer : public e2e::DisplayTest, public ::testing::WithParamInterface<GlFault> {};

TEST_P(TrailBuffer, FailsWithItsLineThenParticlesAreDrawnWithoutTrails) {
  e2e::ProgramOptions options;
  options.env = {{"MESA_EXTENSION_OVERRIDE", GetParam().override},
                 {"ONDREL_TEST_SOUND_PATH", demoTrack()}};
  e2e::Program program("ondrel-test-debug", options);
  const std::string window = program.windowId();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(program.waitForTrace("frame 120 ", milliseconds(60000)));
  EXPECT_EQ(logLines(program.err()), std::vector<std::string>{GetParam().line});

  // Only this frame's discs show, and the music has quiet moments: look a few
  // times and keep the busiest picture. The window has four samples a pixel, so
  // a particle's pixel holds its full colour scaled by the share of samples it
  // covers: a brightest channel of 255 x 1/4, 2/4, 3/4 or 1. A faded trail
  // pixel lies anywhere in between. A pixel shared by two particles mixes
  // their colours, so a few may leave the colour path.
  long lit = 0, offPath = 0, faded = 0;
  for (int look = 0; look < 5 && lit < 400; look++) {
    const e2e::Picture picture = e2e::grabWindow(window);
    ASSERT_EQ(picture.width, 1024);
    long l = 0, o = 0, f = 0;
    for (const e2e::Rgb& p : picture.pixels) {
      if (p.r == 0 && p.g == 0 && p.b == 0) continue;
      l++;
      o += !onTheColourPath(p);
      const int brightest = std::max({p.r, p.g, p.b});
      bool onCoverage = false;
      for (int samples = 1; samples <= 4; samples++) {
        onCoverage = onCoverage || std::abs(brightest * 4 - 255 * samples) <= 8;
      }
      f += !onCoverage;
    }
    if (l > lit) {
      lit = l;
      offPath = o;
      faded = f;
      picture.savePpm(std::string(ONDREL_BINARY_DIR) + "/reliability_no_trails_" +
                      GetParam().name + ".ppm");
    }
    std::this_thread::sleep_for(milliseconds(150));
  }
  EXPECT_GE(lit, 100) << "hardly any particle reached the window";
  EXPECT_LE(offPath, lit / 50) << "colours that are not the particles'";
  EXPECT_LE(faded, lit / 20) << faded << " of " << lit << " lit pixels are faded: trails";
  std::printf("[ figures  ] %s: %ld lit, %ld faded, %ld off the colour path\n", GetParam().name,
              lit, faded, offPath);

  const std::vector<std::string> t = program.trace();
  EXPECT_EQ(e2e::findLine(t, "gl-error"), -1) << t[std::max(0, e2e::findLine(t, "gl-error"))];
  expectEndsZero(program);
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, TrailBuffer,
    ::testing::Values(
        GlFault{"NoFramebufferObjects", "-GL_ARB_framebuffer_object -GL_EXT_framebuffer_object",
                "[ error ] ofFbo: GL frame buffer object not supported by this graphics card"},
        GlFault{"NoFloatTextures", "-GL_ARB_texture_float",
                "[ error ] ofFbo: FRAMEBUFFER_INCOMPLETE_ATTACHMENT"}),
    [](const ::testing::TestParamInfo<GlFault>& i) { return i.param.name; });

// ------------------------------------------------------------------- window

class WindowSize : public e2e::DisplayTest {};

TEST_F(WindowSize, LargerSmallerZeroAndMinimisedCostNoGlErrorAndNoCrash) {
  e2e::ProgramOptions options;
  options.env = {{"ONDREL_TEST_SOUND_PATH", demoTrack()}};
  e2e::Program program("ondrel-test-debug", options);
  const std::string window = program.windowId();
  ASSERT_FALSE(window.empty());
  ASSERT_FALSE(e2e::findWindowOf(program.pid(), e2e::kStartTimeout).empty());
  ASSERT_TRUE(program.waitForTrace("frame 5 ", e2e::kStartTimeout));

  struct Step {
    const char* command;
    bool expectFrames;  // frames go on (a minimised window may be throttled)
  };
  const Step steps[] = {
      {"windowsize %w 1600 1000", true}, {"windowsize %w 320 200", true},
      {"windowsize %w 0 0", true},       {"windowsize %w 1 1", true},
      {"windowminimize %w", false},      {"windowmap %w", true},
      {"windowsize %w 1024 768", true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    std::string command = step.command;
    command.replace(command.find("%w"), 2, window);
    const size_t before = program.trace().size();
    e2e::shell("xdotool " + command + " 2>/dev/null");
    std::this_thread::sleep_for(milliseconds(400));
    ASSERT_TRUE(program.running()) << "ended after the step: " << program.err();
    if (step.expectFrames) {
      EXPECT_TRUE(program.waitUntil(
          [&](const std::vector<std::string>& t) {
            return e2e::findLine(t, "frame ", int(before)) >= 0 &&
                   e2e::findLine(t, "frame ", e2e::findLine(t, "frame ", int(before)) + 1) >= 0;
          },
          milliseconds(5000)))
          << "the frames stopped";
    }
  }
  const std::vector<std::string> t = program.trace();
  const int error = e2e::findLine(t, "gl-error");
  EXPECT_EQ(error, -1) << t[std::max(0, error)];
  EXPECT_GE(e2e::findLine(t, "resize "), 0) << "no resize reached the program";
  EXPECT_EQ(program.err(), "");
  expectEndsZero(program);
}

}  // namespace
