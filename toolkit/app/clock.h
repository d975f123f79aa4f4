// The monotonic clock behind ofGetElapsedTimef and the frame pacing.
//
// Reads CLOCK_MONOTONIC, so wall-clock jumps never move the program's time.
// Any thread may read it; startClock() is called once by ofSetupOpenGL on the
// main thread. Never fails: a clock that cannot be read would read as 0.
#pragma once

namespace ofdetail {

// Nanoseconds on the monotonic clock (an arbitrary but fixed origin).
long long monotonicNowNs();

// Records the current moment as time zero of ofGetElapsedTimef.
void startClock();

}  // namespace ofdetail
