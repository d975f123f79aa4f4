// What the test build records after each frame for the reliability tests: the
// GL errors the frame left, the sound output that runs, and the first frame at
// which the published spectrum carried any level (the picture can follow the
// music). Lines go to the trace (see app/testing.h):
//   sound-output <name> <rate>   once, after the first frame ("null", "sdl", or "none")
//   spectrum-live frame=<n>      once, the first frame after which a level was above 0
//   gl-error 0x<code> frame=<n>  each GL error found after a frame (first 32 only)
//
// Main thread, with the context current. Compiled in the test build only; in
// the others probeFrame() is an empty inline. Never fails; reads no GL state
// beyond glGetError, so it changes nothing the frame drew.
#pragma once

namespace ofdetail {

#ifdef ONDREL_TESTING
void probeFrame(long long frame);
#else
inline void probeFrame(long long) {}
#endif

}  // namespace ofdetail
