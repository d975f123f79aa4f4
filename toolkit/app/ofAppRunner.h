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

void ofSetupOpenGL(int width, int height, ofWindowMode mode);
int ofRunApp(ofBaseApp* app);

// Paces the frame loop to a fixed schedule of 1e9 / fps whole nanoseconds.
void ofSetFrameRate(int fps);

// Drawable size of the window in framebuffer pixels; follows resizes.
int ofGetWidth();
int ofGetHeight();

// Seconds since the window was set up, from the monotonic clock.
float ofGetElapsedTimef();
