// The one GLFW window and its GL context, as the frame loop sees it.
//
// window_glfw.cpp owns the window, turns GLFW's callbacks into the application
// object's events and keeps the drawable size; the frame loop (runner.cpp)
// decides what happens when. Main thread only. windowCreate() logs a start-up
// failure and exits the process with status 1: nothing can run without a window.
#pragma once

class ofBaseApp;

namespace ofdetail {

// Starts GLFW and creates the hidden window, its context and the GL loader.
void windowCreate(int width, int height);

bool windowExists();
bool windowCloseFlag();
void windowSetCloseFlag();
void windowMakeCurrent();
void windowShow();
bool windowVisible();
void windowSwapBuffers();
void windowPollEvents();
// Hides and destroys the window; the renderer is told its context is gone.
void windowDestroy();
// Destroys the window if one is left and shuts GLFW down.
void windowSystemTerminate();

// The object whose adapters receive the window's events; nullptr stops them.
void windowAttachApp(ofBaseApp* app);

// The frame loop's reactions to window events, called during windowPollEvents():
// the layer's own key handler after the application's (Escape)...
void onEscapeKey();
// ...and the window manager's close request (GLFW has set the close flag).
void onCloseRequest();

}  // namespace ofdetail
