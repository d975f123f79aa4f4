// Runs one of the built programs as a child process for an end-to-end test:
// its own environment, standard output and error captured to files, the test
// build's trace read while it runs, a hard deadline on every wait, and the child
// killed and reaped when the object goes, so no test leaves a process behind.
//
// Used from the test's main thread only. Failures to start are reported through
// gtest (ADD_FAILURE) and leave a Program that is not running.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

using std::chrono::milliseconds;

// A built program by name ("ondrel", "ondrel-test-release", ...).
std::string programPath(const std::string& name);

// True when an X display is there for the test to use.
bool haveDisplay();

// Runs a shell command, returns its standard output; the exit status in *status.
std::string shell(const std::string& command, int* status = nullptr);

// Sends a key press and release (an X keysym name such as "Escape") straight to
// one window as synthetic events. Unlike XTEST typing this does not depend on
// which window has the focus, so tests running side by side cannot type into
// each other's programs. False if the display or the key is not there.
bool sendKey(const std::string& windowId, const std::string& keysym);

// The visible top-level window of a process (by _NET_WM_PID), "" if none
// appeared by the deadline.
std::string findWindowOf(pid_t pid, milliseconds timeout);

struct ProgramOptions {
  std::vector<std::pair<std::string, std::string>> env;  // set in the child
  bool withoutDisplay = false;  // unset DISPLAY (and WAYLAND_DISPLAY)
  bool trace = true;            // point ONDREL_TEST_TRACE at a file of its own
  int runAsUid = -1;            // >= 0: drop to this user (and group runAsGid), as root only
  int runAsGid = -1;
};

class Program {
 public:
  explicit Program(const std::string& name, ProgramOptions options = {});
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t pid() const { return pid_; }
  bool running();

  // Waits until the program has ended; false if it had not by the deadline.
  bool waitExit(milliseconds timeout);
  bool exitedNormally() const;  // ended by exit(), not by a signal
  int exitCode() const;         // when exitedNormally()
  int termSignal() const;       // the signal that ended it, else 0

  std::string out() const;  // everything it wrote to standard output so far
  std::string err() const;  // ... and to standard error

  // The trace lines written so far (see toolkit/app/testing.h).
  std::vector<std::string> trace() const;
  // Waits for a trace line that starts with prefix and returns it.
  std::optional<std::string> waitForTrace(const std::string& prefix, milliseconds timeout);
  // Waits until the trace so far satisfies done (false: not by the deadline, or
  // the program ended first).
  bool waitUntil(const std::function<bool(const std::vector<std::string>&)>& done,
                 milliseconds timeout);
  // The program's X window id, from the trace (test builds).
  std::string windowId(milliseconds timeout = milliseconds(10000));

 private:
  std::string dir_;
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};

// Tests that need the X display the test command started (with a window
// manager); skipped where there is none.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveDisplay()) GTEST_SKIP() << "DISPLAY is not set";
  }
};

// Generous bounds: the programs draw on a software renderer, the debug build
// with four times as many particles, and the suite runs tests in parallel.
inline constexpr milliseconds kStartTimeout{30000};
inline constexpr milliseconds kExitTimeout{20000};

// Index of the first line starting with prefix, or -1.
int findLine(const std::vector<std::string>& lines, const std::string& prefix, int from = 0);

}  // namespace e2e
