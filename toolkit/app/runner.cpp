// Start-up, the frame loop and the way out.
//
// One pass of the loop: if the window's close flag is up, the window goes and
// the loop ends; otherwise update, show the window (first pass only), draw,
// wait for the next tick of the pacing schedule, swap, poll events. Escape and
// the termination signals end the loop after the pass in which they were seen;
// the window manager's close ends it at the start of the next pass. After the
// loop the application object is destroyed before the audio engine and the
// window system are shut down, so its destructor can still release both.
#include <errno.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/clock.h"
#include "app/frame_probe.h"
#include "app/ofAppRunner.h"
#include "app/ofBaseApp.h"
#include "app/pacing.h"
#include "app/signals.h"
#include "app/trace.h"
#include "app/window.h"
#include "graphics/renderer.h"
#include "log/ofLog.h"
#include "sound/ofSoundPlayer.h"

namespace {

// The monotonic clock with an absolute-deadline sleep: no drift from the time
// spent computing the sleep. A signal's interruption is slept through: the
// frame keeps its tick, and the close the signal asks for follows the frame.
class MonotonicPacingClock final : public ofdetail::PacingClock {
 public:
  long long nowNs() override { return ofdetail::monotonicNowNs(); }
  void sleepUntilNs(long long deadlineNs) override {
    timespec deadline{};
    deadline.tv_sec = static_cast<time_t>(deadlineNs / 1000000000LL);
    deadline.tv_nsec = static_cast<long>(deadlineNs % 1000000000LL);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
  }
};

ofdetail::FramePacer g_pacer;
MonotonicPacingClock g_pacingClock;

ofBaseApp* g_app = nullptr;
bool g_loopStopRequested = false;  // end after the current pass
int g_loopStatus = 0;
bool g_exitNotified = false;

// The exit notification goes out once, whichever way the close came.
void notifyExit() {
  if (g_exitNotified || g_app == nullptr) return;
  g_exitNotified = true;
  ofEventArgs args;
  g_app->exit(args);
}

// Escape and signals: flag the window, tell the application, and stop the loop
// with the given status once the current pass is over.
void requestClose(int status) {
  ofdetail::windowSetCloseFlag();
  notifyExit();
  if (!g_loopStopRequested) g_loopStatus = status;
  g_loopStopRequested = true;
}

// The handler only recorded the signal; the close it asks for is requested
// here, on the main thread, where that is safe.
void takeSignal() {
  const int sig = ofdetail::receivedSignal();
  if (sig == 0 || g_loopStopRequested) return;
  ofLogVerbose("ofSignalHandler", std::string("received signal: ") + strsignal(sig));
  OFDETAIL_TRACE("exit-requested %d", sig);
  requestClose(sig);
}

void seedRandom() {
  timeval now{};
  gettimeofday(&now, nullptr);
  srand(static_cast<unsigned>(now.tv_usec) ^ static_cast<unsigned>(now.tv_sec) ^
        static_cast<unsigned>(getpid()));
}

#ifdef ONDREL_TESTING
void sleepMs(int ms) {
  timespec left{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}
#endif

void runFrame(long long frame, bool& shown) {
  ofEventArgs args;
  g_app->update(args);
  if (frame == 1) OFDETAIL_TRACE("update 1 visible=%d", ofdetail::windowVisible() ? 1 : 0);
  if (!shown) {
    ofdetail::windowShow();
    shown = true;
    OFDETAIL_TRACE("shown");
  }

  ofdetail::rendererBeginFrame(ofGetWidth(), ofGetHeight());
  g_app->draw(args);
  if (frame == 1) OFDETAIL_TRACE("draw 1 visible=%d", ofdetail::windowVisible() ? 1 : 0);
  ofdetail::rendererEndFrame();

  g_pacer.wait(g_pacingClock);
#ifdef ONDREL_TESTING
  const long long paced = ofdetail::monotonicNowNs();
#endif
  ofdetail::windowSwapBuffers();
  OFDETAIL_TRACE("frame %lld t=%lld", frame, paced);
  ofdetail::probeFrame(frame);
}

}  // namespace

namespace ofdetail {

void onEscapeKey() {
  OFDETAIL_TRACE("exit-requested key");
  requestClose(0);
}

void onCloseRequest() {
  OFDETAIL_TRACE("exit-requested close");
  notifyExit();
}

}  // namespace ofdetail

void ofSetupOpenGL(int width, int height, ofWindowMode) {
  // Only a window is offered; the mode is accepted for the call's sake.
  ofdetail::installSignalHandlers();
  ofdetail::startClock();
  seedRandom();
  ofdetail::windowCreate(width, height);
}

void ofSetFrameRate(int fps) { g_pacer.setFrameRate(fps, ofdetail::monotonicNowNs()); }

int ofRunApp(ofBaseApp* app) {
  if (app == nullptr) return 0;
  if (!ofdetail::windowExists()) {
    // Without a window there is no loop to run; the object is still ours to free.
    ofLogError("ofAppRunner", "no window: ofSetupOpenGL must succeed before ofRunApp");
    delete app;
    ofdetail::soundShutdown();
    return 1;
  }

  g_app = app;
  g_loopStopRequested = false;
  g_loopStatus = 0;
  g_exitNotified = false;
  ofdetail::windowAttachApp(app);
  ofdetail::windowMakeCurrent();
  {
    ofEventArgs args;
    app->setup(args);
  }
  OFDETAIL_TRACE("setup");

  bool shown = false;
  long long frame = 0;
  for (;;) {
    // A signal taken during setup or since the last pass has set the close
    // flag by now, so no frame runs for it.
    takeSignal();
    if (ofdetail::windowCloseFlag()) {
      ofdetail::windowDestroy();
      break;
    }
    runFrame(++frame, shown);
    ofdetail::windowPollEvents();
    takeSignal();
    if (g_loopStopRequested) break;
  }
  OFDETAIL_TRACE("loop-ended %d", g_loopStatus);

  ofdetail::windowAttachApp(nullptr);
#ifdef ONDREL_TESTING
  if (const int ms = ofdetail::testing::slowExitMs(); ms > 0) {
    OFDETAIL_TRACE("slow-exit %d", ms);
    sleepMs(ms);
  }
#endif
  g_app = nullptr;
  delete app;
  OFDETAIL_TRACE("app-destroyed");
  ofdetail::soundShutdown();
  OFDETAIL_TRACE("sound-closed");
  ofdetail::windowSystemTerminate();
  OFDETAIL_TRACE("terminated");
  return g_loopStatus;
}
