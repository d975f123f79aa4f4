// Every way out (Escape, the window manager's close, each of the five
// termination signals) taken during start-up while the music decodes, in the
// middle of a frame, and during the pacing sleep, again and again, ends the
// program with status 0 after the application is destroyed, quickly; and a
// second signal during the exit ends it by that signal.
//
// ONDREL_EXIT_REPS sets the repetitions of each case: a few in the e2e suite,
// a hundred in the stress run (label "stress").
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "program.h"
#include "sound_fixtures.h"
#include "support.h"

#ifndef ONDREL_EXIT_REPS
#define ONDREL_EXIT_REPS 3
#endif
// The stress build's cases carry names of their own, so that CTest keeps them
// apart from (and labels them differently to) the short run's.
#ifdef ONDREL_EXIT_STRESS
#define ONDREL_EXIT_CASES(prefix, ...) INSTANTIATE_TEST_SUITE_P(Stress##prefix, __VA_ARGS__)
#else
#define ONDREL_EXIT_CASES(prefix, ...) INSTANTIATE_TEST_SUITE_P(prefix, __VA_ARGS__)
#endif

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr milliseconds kExitBound{500};  // at the 99th percentile

enum class Moment {
  StartUp,      // right after the window exists: setup is decoding a 60 s track
  MidFrame,     // debug build, music: a frame takes longer than the period
  PacingSleep,  // release build, no music: the loop mostly waits for its tick
};

struct Way {
  const char* name;
  int signal;  // 0: not a signal
  bool key;    // Escape (else the window manager's close)
};

const Way kWays[] = {
    {"Escape", 0, true},        {"Close", 0, false},        {"SIGTERM", SIGTERM, false},
    {"SIGQUIT", SIGQUIT, false}, {"SIGINT", SIGINT, false},  {"SIGHUP", SIGHUP, false},
    {"SIGABRT", SIGABRT, false},
};

void PrintTo(const Way& w, std::ostream* os) { *os << w.name; }

struct Case {
  Way way;
  Moment moment;
};

std::string momentName(Moment m) {
  switch (m) {
    case Moment::StartUp: return "StartUp";
    case Moment::MidFrame: return "MidFrame";
    case Moment::PacingSleep: return "PacingSleep";
  }
  return "?";
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.way.name << " " << momentName(c.moment); }

std::vector<Case> allCases() {
  std::vector<Case> cases;
  for (Moment m : {Moment::StartUp, Moment::MidFrame, Moment::PacingSleep}) {
    for (const Way& w : kWays) {
      // The window manager closes only a window it manages, and the program
      // shows its window after the first frame: no close during start-up.
      if (m == Moment::StartUp && !w.key && w.signal == 0) continue;
      cases.push_back({w, m});
    }
  }
  return cases;
}

std::string longTrack() {
  return soundtest::makeMp3("rel_long_60s", 60.0, 44100, 2, "sine 220 sine 1760", "vol 0.6");
}

class ExitStress : public e2e::DisplayTest, public ::testing::WithParamInterface<Case> {};

void send(const Way& way, e2e::Program& program, const std::string& window) {
  if (way.signal != 0) {
    kill(program.pid(), way.signal);
  } else if (way.key) {
    e2e::sendKey(window, "Escape");
  } else {
    e2e::shell("wmctrl -i -c " + window + " 2>/dev/null");
  }
}

TEST_P(ExitStress, StatusZeroAfterTheDestructorAndQuickly) {
  const Case c = GetParam();
  const bool debug = c.moment != Moment::PacingSleep;
  const std::string music = c.moment == Moment::PacingSleep ? "/nonexistent/music.mp3" : longTrack();

  std::vector<double> latencies;
  int duringDecode = 0;
  for (int rep = 0; rep < ONDREL_EXIT_REPS; rep++) {
    SCOPED_TRACE("repetition " + std::to_string(rep));
    e2e::ProgramOptions options;
    options.env = {{"ONDREL_TEST_SOUND_PATH", music}};
    e2e::Program program(debug ? "ondrel-test-debug" : "ondrel-test-release", options);
    const std::string window = program.windowId(e2e::kStartTimeout);
    ASSERT_FALSE(window.empty());
    bool beforeSetupEnded = false;
    if (c.moment == Moment::StartUp) {
      // The window line is written just before setup starts its decode.
      beforeSetupEnded = e2e::findLine(program.trace(), "setup") < 0;
      if (beforeSetupEnded) duringDecode++;
    } else {
      ASSERT_TRUE(program.waitForTrace("frame 5 ", e2e::kStartTimeout));
      if (!c.way.key && c.way.signal == 0) {
        // The close needs the window managed: give the manager its moment.
        ASSERT_FALSE(e2e::findWindowOf(program.pid(), e2e::kStartTimeout).empty());
      }
      // Land at varying points of the frame.
      std::this_thread::sleep_for(std::chrono::microseconds(997 * (rep % 17)));
    }
    const auto sent = Clock::now();
    send(c.way, program, window);
    // Still decoding once the signal is sent: it is taken before setup ends.
    const bool signalledDuringSetup = c.way.signal != 0 && beforeSetupEnded &&
                                      e2e::findLine(program.trace(), "setup") < 0;
    bool ended = false;
    while (!(ended = !program.running()) && Clock::now() - sent < e2e::kExitTimeout) {
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_TRUE(ended) << "still running";
    latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    ASSERT_TRUE(program.exitedNormally()) << "ended by signal " << program.termSignal();
    EXPECT_EQ(program.exitCode(), 0);
    const std::vector<std::string> t = program.trace();
    EXPECT_GE(e2e::findLine(t, "app-destroyed"), 0) << "the destructor did not run";
    EXPECT_GE(e2e::findLine(t, "terminated"), 0);
    if (c.moment == Moment::StartUp) {
      // Setup always finishes: the request is seen after it, never lost.
      EXPECT_LT(e2e::findLine(t, "setup"), e2e::findLine(t, "exit-requested"));
    }
    if (signalledDuringSetup) {
      // The close it asked for is in force when the loop starts: no frame runs
      // and the window is never shown.
      EXPECT_EQ(e2e::findLine(t, "frame "), -1);
      EXPECT_EQ(e2e::findLine(t, "shown"), -1);
      EXPECT_GE(e2e::findLine(t, "window-destroyed"), 0);
    }
    if (::testing::Test::HasFailure()) break;
  }
  const double p50 = reliability::percentile(latencies, 50);
  const double p99 = reliability::percentile(latencies, 99);
  const double worst = reliability::percentile(latencies, 100);
  std::printf("[ figures  ] %s %s: %zu runs, exit after p50 %.0f ms, p99 %.0f ms, max %.0f ms%s\n",
              c.way.name, momentName(c.moment).c_str(), latencies.size(), p50, p99, worst,
              c.moment == Moment::StartUp
                  ? (", " + std::to_string(duringDecode) + " sent before setup ended").c_str()
                  : "");
  EXPECT_LT(p99, double(kExitBound.count())) << "slow exit at the 99th percentile";
  if (c.moment == Moment::StartUp) {
    EXPECT_GT(duringDecode, 0) << "never hit the decode";
  }
}

ONDREL_EXIT_CASES(Ways, ExitStress, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.way.name) + "_" +
                                  momentName(info.param.moment);
                         });

// A second termination signal ends the process by that signal's default
// action, before the application is destroyed: sent while the program is on
// its way out (held there by the test build's slow exit), and sent together
// with the first, when another thread can take it before the first handler
// has put the defaults back.
class SecondSignal : public e2e::DisplayTest, public ::testing::WithParamInterface<Way> {};

void expectEndedBy(e2e::Program& program, int sig) {
  ASSERT_TRUE(program.waitExit(e2e::kExitTimeout)) << "still running";
  EXPECT_EQ(program.termSignal(), sig) << "exit status " << program.exitCode();
  EXPECT_EQ(e2e::findLine(program.trace(), "app-destroyed"), -1);
}

TEST_P(SecondSignal, DuringTheExit) {
  const int second = GetParam().signal;
  for (int rep = 0; rep < ONDREL_EXIT_REPS; rep++) {
    SCOPED_TRACE("repetition " + std::to_string(rep));
    e2e::ProgramOptions options;
    options.env = {{"ONDREL_TEST_SOUND_PATH", "/nonexistent/music.mp3"},
                   {"ONDREL_TEST_SLOW_EXIT_MS", "2000"}};
    e2e::Program program("ondrel-test-release", options);
    ASSERT_TRUE(program.waitForTrace("frame 3 ", e2e::kStartTimeout));
    kill(program.pid(), SIGTERM);
    ASSERT_TRUE(program.waitForTrace("slow-exit", e2e::kExitTimeout));
    kill(program.pid(), second);
    expectEndedBy(program, second);
    if (::testing::Test::HasFailure()) break;
  }
}

TEST_P(SecondSignal, SentTogetherWithTheFirst) {
  const int second = GetParam().signal;
  const int first = second == SIGTERM ? SIGINT : SIGTERM;
  for (int rep = 0; rep < ONDREL_EXIT_REPS; rep++) {
    SCOPED_TRACE("repetition " + std::to_string(rep));
    e2e::ProgramOptions options;
    options.env = {{"ONDREL_TEST_SOUND_PATH", "/nonexistent/music.mp3"}};
    e2e::Program program("ondrel-test-release", options);
    ASSERT_TRUE(program.waitForTrace("frame 3 ", e2e::kStartTimeout));
    kill(program.pid(), first);
    kill(program.pid(), second);
    ASSERT_TRUE(program.waitExit(e2e::kExitTimeout)) << "still running";
    const int sig = program.termSignal();
    EXPECT_TRUE(sig == first || sig == second) << "exit status " << program.exitCode();
    EXPECT_EQ(e2e::findLine(program.trace(), "app-destroyed"), -1);
    if (::testing::Test::HasFailure()) break;
  }
}

ONDREL_EXIT_CASES(Signals, SecondSignal, ::testing::ValuesIn(kWays + 2, kWays + 7),
                         [](const ::testing::TestParamInfo<Way>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
