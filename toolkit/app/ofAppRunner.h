// Window, context, frame loop and clock.
//
// ofSetupOpenGL creates the hidden window and its GL 2.1 context; ofRunApp takes
// ownership of the application object, calls setup() once, runs the paced frame
// loop until Escape, the close button or a termination signal, then destroys the
// object and closes the audio engine. Main thread only. A failure to start the
// window system, the window or the GL loader is logged and ends the process with
// a non-zero status (nothing could run without them).
#pragma once

#include "app/ofBaseApp.h"

enum ofWindowMode { OF_WINDOW = 0, OF_FULLSCREEN = 1, OF_GAME_MODE = 2 };

// Once, before ofRunApp. Only a window is made: the mode is accepted and ignored.
void ofSetupOpenGL(int width, int height, ofWindowMode mode);
// Returns 0, or the number of the signal that ended the loop. Without a window
// (ofSetupOpenGL not called) it logs an error, frees the object and returns 1.
int ofRunApp(ofBaseApp* app);

// Paces the frame loop to a fixed schedule of 1e9 / fps whole nanoseconds,
// starting one period from now; 0 or below switches the pacing off.
void ofSetFrameRate(int fps);

// Drawable size of the window in framebuffer pixels; follows resizes. 0 while
// no window exists (the test build reports what its hook was given instead).
int ofGetWidth();
int ofGetHeight();

// Seconds since the window was set up, from the monotonic clock.
float ofGetElapsedTimef();
