// Hooks of the toolkit's test build (ONDREL_TESTING=1, ondrel_toolkit_testing)
// through which tests set what the layer reports and see what it does. The
// shipped programs are built without them: nothing here exists there.
//
// Trace. When the environment variable ONDREL_TEST_TRACE names a file, the test
// build appends one line per event to it, each with a single write(2), so a test
// can read it while the program runs and whatever was written survives a kill.
// The lines, in the order a run produces them:
//   window 0x<hex>            the X window id of the program's window, once created
//   setup                     the application's setup() has returned
//   update 1 visible=<0|1>    the first update() has returned; whether the window
//                             was viewable at that moment
//   shown                     the window has been shown (after the first update)
//   draw 1 visible=<0|1>      the first draw() has returned; viewable then
//   frame <n> t=<ns>          frame n (from 1) was swapped; t is when its pacing
//                             wait ended, on the monotonic clock
//   key <code>                a key press or repeat with that toolkit code reached
//                             the application, before the layer's own key handler
//   resize <w> <h>            the drawable size changed; what ofGetWidth() and
//                             ofGetHeight() report from now on
//   exit-requested <why>      a close was requested: "key" (Escape), "close" (the
//                             window manager's close) or the signal's number
//   window-destroyed          the window was hidden and destroyed
//   loop-ended <status>       the frame loop is over; ofRunApp will return status
//   slow-exit <ms>            the exit is held up on purpose (see below)
//   app-destroyed             the application object's destructor has returned
//   sound-closed              the audio engine has been closed
//   terminated                the window system is shut down; ofRunApp returns
//
// Slow exit. When ONDREL_TEST_SLOW_EXIT_MS is a positive number, the test build
// waits that many milliseconds after the loop ends and before it destroys the
// application, so a test can send a second signal while the program is exiting.
//
// Main thread only.
#pragma once

#ifdef ONDREL_TESTING

namespace ofdetail::testing {

// What ofGetWidth/ofGetHeight report while no window exists (unit tests).
void setWindowSize(int width, int height);

// Overrides ofGetElapsedTimef; pass a negative value to return to the real clock.
void setElapsedTime(double seconds);

// Appends one formatted line (the newline is added) to the trace file, if any.
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The requested exit delay in milliseconds, 0 when none.
int slowExitMs();

}  // namespace ofdetail::testing

#endif
