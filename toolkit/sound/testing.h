// Test seams of the sound layer. Compiled into the testing build of the
// toolkit only (ONDREL_TESTING); the shipped programs have none of this.
//
// Main thread only, like the rest of the sound API. In the testing build,
// load() also honours the environment variable ONDREL_TEST_SOUND_PATH: when it
// is set, that file is loaded instead of the one asked for, so end-to-end
// tests can put their own (or hostile) files behind the real program.
#pragma once

#include <functional>
#include <string>

namespace ofdetail::testing {

// Replaces the engine as the source of the levels that ofSoundGetSpectrum
// returns: fn fills levels[0..nBands). An empty function returns to the engine.
void setSpectrumSource(std::function<void(float* levels, int nBands)> fn);

// true: the engine's next start uses the null output without trying SDL (and
// without the notice). Takes effect at the next start; shut down first.
void forceNullSoundOutput(bool force);

// The running output: "sdl", "null", or "" when the engine is not running.
std::string soundOutputName();
// Frames per second of the running output; 0 when not running.
int soundOutputRate();
// Voices the audio thread is currently mixing.
int activeSoundVoices();

}  // namespace ofdetail::testing
