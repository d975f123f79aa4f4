// The window is 1024 by 768, untitled, resizable and decorated; it is mapped
// after the first update and before the first draw; a resize is followed and
// the frames go on.
#include <gtest/gtest.h>
#include <signal.h>

#include <optional>
#include <regex>
#include <string>

#include "program.h"

namespace {

using e2e::findLine;
using e2e::kExitTimeout;
using e2e::kStartTimeout;
using e2e::Program;
using e2e::shell;

class Window : public e2e::DisplayTest {};

int geometryField(const std::string& xwininfo, const std::string& field) {
  std::smatch m;
  const std::regex pattern("\\n\\s*" + field + ":\\s*(-?\\d+)");
  return std::regex_search(xwininfo, m, pattern) ? std::stoi(m[1]) : -1;
}

TEST_F(Window, ShippedProgramsOpenAnUntitledResizable1024x768Window) {
  for (const char* name : {"ondrel", "ondrel-debug"}) {
    SCOPED_TRACE(name);
    e2e::ProgramOptions options;
    options.trace = false;  // the shipped programs have no trace to read
    Program program(name, options);
    // The shipped programs say nothing about their window: find it by its process.
    const std::string window = e2e::findWindowOf(program.pid(), kStartTimeout);
    ASSERT_FALSE(window.empty()) << "no visible window for the program; running: "
                             << program.running() << ", exit " << program.exitCode()
                             << ", signal " << program.termSignal() << ", stderr: "
                             << program.err();

    const std::string info = shell("xwininfo -id " + window);
    EXPECT_EQ(geometryField(info, "Width"), 1024) << info;
    EXPECT_EQ(geometryField(info, "Height"), 768) << info;

    const std::string names = shell("xprop -id " + window + " WM_NAME _NET_WM_NAME");
    // xprop shows an empty string as nothing after the "= ".
    EXPECT_NE(names.find("WM_NAME(STRING) = \n"), std::string::npos) << names;
    EXPECT_NE(names.find("_NET_WM_NAME(UTF8_STRING) = \n"), std::string::npos) << names;
    // Resizable: no fixed maximum size. Decorated: no request to drop decorations.
    const std::string hints = shell("xprop -id " + window + " WM_NORMAL_HINTS _MOTIF_WM_HINTS");
    EXPECT_EQ(hints.find("maximum size"), std::string::npos) << hints;
    EXPECT_NE(hints.find("_MOTIF_WM_HINTS:  not found"), std::string::npos) << hints;

    shell("wmctrl -i -c " + window);
    ASSERT_TRUE(program.waitExit(kExitTimeout));
    ASSERT_TRUE(program.exitedNormally()) << "ended by signal " << program.termSignal();
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.out(), "");
  }
}

TEST_F(Window, FirstUpdateRunsHiddenAndFirstDrawRunsShown) {
  Program program("ondrel-test-release");
  ASSERT_TRUE(program.waitForTrace("frame 2 ", kStartTimeout));
  const std::vector<std::string> t = program.trace();
  const int setup = findLine(t, "setup");
  const int update = findLine(t, "update 1 ");
  const int shown = findLine(t, "shown");
  const int draw = findLine(t, "draw 1 ");
  const int frame = findLine(t, "frame 1 ");
  ASSERT_GE(setup, 0);
  EXPECT_LT(setup, update);
  EXPECT_LT(update, shown);
  EXPECT_LT(shown, draw);
  EXPECT_LT(draw, frame);
  ASSERT_GE(update, 0);
  ASSERT_GE(draw, 0);
  EXPECT_EQ(t[update], "update 1 visible=0");
  EXPECT_EQ(t[draw], "draw 1 visible=1");
}

// The context as granted: GL 2.1 or a compatible later version, double
// buffered, 8-bit colour with alpha, a 24-bit depth buffer, no stencil, and the
// four samples a pixel that were asked for (Mesa's software renderer grants them).
TEST_F(Window, ContextIsDoubleBufferedWithDepthNoStencilAndFourSamples) {
  Program program("ondrel-test-release");
  const std::optional<std::string> line = program.waitForTrace("context ", kStartTimeout);
  ASSERT_TRUE(line.has_value());
  std::smatch m;
  const std::regex pattern(
      "context (\\d+)\\.(\\d+).* samples=(\\d+) depth=(\\d+) stencil=(\\d+) "
      "red=(\\d+) alpha=(\\d+) double=(\\d+)");
  ASSERT_TRUE(std::regex_match(*line, m, pattern)) << *line;
  EXPECT_GE(std::stoi(m[1]) * 10 + std::stoi(m[2]), 21) << *line;
  EXPECT_EQ(std::stoi(m[3]), 4) << *line;
  EXPECT_EQ(std::stoi(m[4]), 24) << *line;
  EXPECT_EQ(std::stoi(m[5]), 0) << *line;
  EXPECT_EQ(std::stoi(m[6]), 8) << *line;
  EXPECT_EQ(std::stoi(m[7]), 8) << *line;
  EXPECT_EQ(std::stoi(m[8]), 1) << *line;
  kill(program.pid(), SIGTERM);
  ASSERT_TRUE(program.waitExit(kExitTimeout));
  EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(Window, AResizeIsFollowedAndTheFramesGoOn) {
  Program program("ondrel-test-release");
  const std::string window = program.windowId();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(program.waitForTrace("frame 2 ", kStartTimeout));

  shell("xdotool windowsize " + window + " 800 600");
  ASSERT_TRUE(program.waitForTrace("resize 800 600", kStartTimeout))
      << "ofGetWidth/ofGetHeight did not follow the new size";
  const int resized = findLine(program.trace(), "resize 800 600");
  // Two frames after the resize: the loop carries on at the new size.
  const bool framesGoOn = program.waitUntil(
      [resized](const std::vector<std::string>& t) {
        const int first = findLine(t, "frame ", resized);
        return first >= 0 && findLine(t, "frame ", first + 1) >= 0;
      },
      kStartTimeout);
  EXPECT_TRUE(framesGoOn) << "no frames after the resize";

  kill(program.pid(), SIGTERM);
  ASSERT_TRUE(program.waitExit(kExitTimeout));
  EXPECT_EQ(program.exitCode(), 0);
}

}  // namespace
