// Escape, the window manager's close and each termination signal end the
// program with status 0 after the application object is destroyed and the
// audio engine closed; a second signal during the exit ends it at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <string>
#include <vector>

#include "program.h"

namespace {

using e2e::findLine;
using e2e::kExitTimeout;
using e2e::kStartTimeout;
using e2e::Program;
using e2e::shell;

class Exit : public e2e::DisplayTest {};

// The way out after a close request, in order, with no frame once it was asked.
void expectOrderlyEnd(const std::vector<std::string>& t, const std::string& request,
                      const std::string& status) {
  const int asked = findLine(t, request);
  ASSERT_GE(asked, 0) << "no \"" << request << "\" in the trace";
  EXPECT_EQ(findLine(t, "frame ", asked), -1) << "a frame ran after the close request";
  EXPECT_EQ(findLine(t, "update ", asked), -1);
  int at = asked;
  for (const std::string& step :
       {"loop-ended " + status, std::string("app-destroyed"), std::string("sound-closed"),
        std::string("terminated")}) {
    const int next = findLine(t, step, at);
    EXPECT_GT(next, at) << "\"" << step << "\" missing or out of order";
    if (next > at) at = next;
  }
}

void expectExitStatusZero(Program& program) {
  ASSERT_TRUE(program.waitExit(kExitTimeout)) << "still running";
  ASSERT_TRUE(program.exitedNormally()) << "ended by signal " << program.termSignal();
  EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(Exit, EscapeReachesTheApplicationThenEndsWithStatusZero) {
  Program program("ondrel-test-release");
  const std::string window = program.windowId();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(program.waitForTrace("frame 3 ", kStartTimeout));

  ASSERT_TRUE(e2e::sendKey(window, "Escape"));
  expectExitStatusZero(program);
  const std::vector<std::string> t = program.trace();
  const int key = findLine(t, "key 27");
  ASSERT_GE(key, 0) << "the application never saw key 27";
  EXPECT_LT(key, findLine(t, "exit-requested key"));
  expectOrderlyEnd(t, "exit-requested key", "0");
  // Escape ends the loop itself; the window goes only after the object.
  EXPECT_GT(findLine(t, "window-destroyed"), findLine(t, "app-destroyed"));
}

TEST_F(Exit, WindowManagerCloseEndsWithStatusZero) {
  Program program("ondrel-test-release");
  const std::string window = program.windowId();
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(program.waitForTrace("frame 3 ", kStartTimeout));

  // A polite close: WM_DELETE_WINDOW through the window manager.
  int status = 0;
  shell("wmctrl -i -c " + window, &status);
  ASSERT_EQ(status, 0);
  expectExitStatusZero(program);
  const std::vector<std::string> t = program.trace();
  expectOrderlyEnd(t, "exit-requested close", "0");
  // The close flag takes the window down at the start of the next pass, before
  // the object is destroyed.
  const int destroyed = findLine(t, "window-destroyed");
  EXPECT_GT(destroyed, findLine(t, "exit-requested close"));
  EXPECT_LT(destroyed, findLine(t, "app-destroyed"));
}

TEST_F(Exit, EachTerminationSignalEndsWithStatusZeroAfterTheDestructor) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGABRT}) {
    SCOPED_TRACE(strsignal(sig));
    Program program("ondrel-test-release");
    ASSERT_TRUE(program.waitForTrace("frame 3 ", kStartTimeout));
    ASSERT_EQ(kill(program.pid(), sig), 0);
    expectExitStatusZero(program);
    expectOrderlyEnd(program.trace(), "exit-requested " + std::to_string(sig),
                     std::to_string(sig));
    // The signal's description is logged at verbose level: not on the console.
    EXPECT_EQ(program.out().find(strsignal(sig)), std::string::npos) << program.out();
    EXPECT_EQ(program.err().find(strsignal(sig)), std::string::npos) << program.err();
  }
}

TEST_F(Exit, ASecondSignalDuringTheExitEndsTheProgramAtOnce) {
  struct Case {
    int first, second;
  } cases[] = {{SIGTERM, SIGTERM}, {SIGINT, SIGINT}, {SIGTERM, SIGHUP},
               {SIGHUP, SIGQUIT}, {SIGINT, SIGABRT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.first)) + " then " + strsignal(c.second));
    e2e::ProgramOptions options;
    options.env = {{"ONDREL_TEST_SLOW_EXIT_MS", "60000"}};
    Program program("ondrel-test-release", options);
    ASSERT_TRUE(program.waitForTrace("frame 3 ", kStartTimeout));
    ASSERT_EQ(kill(program.pid(), c.first), 0);
    // Held on purpose between the end of the loop and the destructor.
    ASSERT_TRUE(program.waitForTrace("slow-exit ", kExitTimeout));
    ASSERT_EQ(kill(program.pid(), c.second), 0);
    ASSERT_TRUE(program.waitExit(kExitTimeout)) << "the second signal did not end it";
    EXPECT_EQ(program.termSignal(), c.second);
    EXPECT_EQ(findLine(program.trace(), "app-destroyed"), -1);
  }
}

TEST_F(Exit, TwoSignalsBackToBackEndTheProgramBySignal) {
  // Sent together, usually while the loop sleeps for the next tick: whichever
  // is taken first disarms the handler, and the other ends the process.
  Program program("ondrel-test-release");
  ASSERT_TRUE(program.waitForTrace("frame 3 ", kStartTimeout));
  ASSERT_EQ(kill(program.pid(), SIGTERM), 0);
  ASSERT_EQ(kill(program.pid(), SIGINT), 0);
  ASSERT_TRUE(program.waitExit(kExitTimeout));
  const int sig = program.termSignal();
  EXPECT_TRUE(sig == SIGTERM || sig == SIGINT) << "status: exit " << program.exitCode()
                                               << ", signal " << sig;
  EXPECT_EQ(findLine(program.trace(), "app-destroyed"), -1);
}

}  // namespace
