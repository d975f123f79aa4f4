// The GLFW window: creation with the context the renderer needs, the event
// callbacks, and the drawable size that ofGetWidth/ofGetHeight report.
//
// Pointer positions and sizes reach the application in framebuffer pixels, the
// units it draws in; GLFW reports the pointer in screen units, so positions are
// scaled by the framebuffer-to-window ratio (1 on X11, 2 on a doubled display).
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#ifdef ONDREL_TESTING
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#endif

#include <cstdlib>
#include <string>

#include "app/keys.h"
#include "app/ofAppRunner.h"
#include "app/ofBaseApp.h"
#include "app/trace.h"
#include "app/window.h"
#include "graphics/renderer.h"
#include "log/ofLog.h"

namespace {

// Callbacks registered by windowCreate record the newest pointer, button and size state in
// file-level variables, build an event record from it and hand that to the attached application.
// They keep recording while no application is attached, but deliver nothing. Pointer scaling
// depends on both size pairs, which windowCreate fills once and the two size callbacks then keep
// current. The small window functions do nothing, or report false, when there is no window, so the
// frame loop may call them after the window has gone.
const char* const kWindowModule = "ofAppGLFWWindow";

GLFWwindow* g_window = nullptr;
// Kept apart from g_window because GLFW outlives the window: after windowDestroy it still has to
// be terminated.
bool g_glfwStarted = false;
// Not owned here; the frame loop detaches the object before deleting it.
ofBaseApp* g_app = nullptr;

int g_framebufferWidth = 0;  // drawable pixels
int g_framebufferHeight = 0;
int g_windowWidth = 0;  // screen units
int g_windowHeight = 0;

double g_cursorX = 0;  // screen units, as GLFW last reported
double g_cursorY = 0;
// Any set bit turns pointer moves into drags. With buttons 0 and 2 held the mask is 5; releasing
// button 0 leaves 4, so moves remain drags.
unsigned g_buttonsDown = 0;  // bit per toolkit button number
// GLFW's move and scroll callbacks carry no button, so mouseArgs fills in the one last pressed or
// released.
int g_lastButton = 0;

#ifdef ONDREL_TESTING
int g_testWidth = 0;
int g_testHeight = 0;
#endif

// A 1536-pixel framebuffer on a 1024-unit window gives 1.5, so x = 100 becomes 150. The division
// is done in double, as integers would give 1. A zero window width falls back to 1.0 instead of
// dividing by zero.
float toPixelsX(double x) {
  const double scale = g_windowWidth > 0 ? double(g_framebufferWidth) / g_windowWidth : 1.0;
  return static_cast<float>(x * scale);
}
float toPixelsY(double y) {
  const double scale = g_windowHeight > 0 ? double(g_framebufferHeight) / g_windowHeight : 1.0;
  return static_cast<float>(y * scale);
}

// Reads the stored state, so a callback must save its new position or button before calling this.
ofMouseEventArgs mouseArgs(ofMouseEventArgs::Type type) {
  ofMouseEventArgs args;
  args.type = type;
  args.x = toPixelsX(g_cursorX);
  args.y = toPixelsY(g_cursorY);
  args.button = g_lastButton;
  return args;
}

// GLFW's own messages are for diagnosis: at the default level they stay off the
// console, which carries only the lines the program is meant to print.
void onGlfwError(int code, const char* description) {
  ofLogVerbose(kWindowModule, "GLFW error " + std::to_string(code) + ": " +
                                  (description ? description : ""));
}

void onKey(GLFWwindow*, int glfwKey, int, int action, int mods) {
  const int key = ofdetail::toolkitKeyFromGlfw(glfwKey, mods);
  // A negative code means the key has no toolkit equivalent; neither its press nor its release is
  // delivered.
  if (key < 0) return;
  ofKeyEventArgs args;
  args.key = key;
  if (action == GLFW_RELEASE) {
    args.type = ofKeyEventArgs::Released;
    if (g_app) g_app->keyReleased(args);
    return;
  }
  // Press and auto-repeat alike: the application's listener first, then ours.
  args.type = ofKeyEventArgs::Pressed;
  if (g_app) g_app->keyPressed(args);
  OFDETAIL_TRACE("key %d", key);
  // Escape closes whatever the application did with the key. Auto-repeat may bring it here again,
  // which is harmless: the runner keeps the first status and notifies exit once.
  if (key == OF_KEY_ESC) ofdetail::onEscapeKey();
}

void onCursorPos(GLFWwindow*, double x, double y) {
  g_cursorX = x;
  g_cursorY = y;
  if (!g_app) return;
  ofMouseEventArgs args =
      mouseArgs(g_buttonsDown ? ofMouseEventArgs::Dragged : ofMouseEventArgs::Moved);
  if (g_buttonsDown) g_app->mouseDragged(args);
  else g_app->mouseMoved(args);
}

void onMouseButton(GLFWwindow*, int glfwButton, int action, int) {
  const int button = ofdetail::toolkitButtonFromGlfw(glfwButton);
  // Shifting a 32-bit value by 32 or more is undefined, so such buttons get an empty bit: they
  // still send press and release events but never start a drag.
  const unsigned bit = button < 32 ? 1u << button : 0u;
  g_lastButton = button;
  if (action == GLFW_PRESS) {
    g_buttonsDown |= bit;
    if (!g_app) return;
    ofMouseEventArgs args = mouseArgs(ofMouseEventArgs::Pressed);
    g_app->mousePressed(args);
  } else {
    g_buttonsDown &= ~bit;
    if (!g_app) return;
    ofMouseEventArgs args = mouseArgs(ofMouseEventArgs::Released);
    g_app->mouseReleased(args);
  }
}

void onScroll(GLFWwindow*, double dx, double dy) {
  if (!g_app) return;
  // Scroll events take the last stored pointer position. The offsets are not positions and pass
  // through unscaled.
  ofMouseEventArgs args = mouseArgs(ofMouseEventArgs::Scrolled);
  args.scrollX = static_cast<float>(dx);
  args.scrollY = static_cast<float>(dy);
  g_app->mouseScrolled(args);
}

void onCursorEnter(GLFWwindow*, int entered) {
  if (!g_app) return;
  ofMouseEventArgs args =
      mouseArgs(entered ? ofMouseEventArgs::Entered : ofMouseEventArgs::Exited);
  if (entered) g_app->mouseEntered(args);
  else g_app->mouseExited(args);
}

void onDrop(GLFWwindow*, int count, const char** paths) {
  if (!g_app) return;
  ofDragInfo info;
  // GLFW owns the path strings only until the callback returns, so each is copied.
  for (int i = 0; i < count; i++) info.files.emplace_back(paths[i]);
  info.positionX = toPixelsX(g_cursorX);
  info.positionY = toPixelsY(g_cursorY);
  g_app->dragged(info);
}

// Only feeds the pointer scale; the application hears of a resize from onFramebufferSize, in
// pixels.
void onWindowSize(GLFWwindow*, int width, int height) {
  g_windowWidth = width;
  g_windowHeight = height;
}

void onFramebufferSize(GLFWwindow*, int width, int height) {
  // Stored before the application is told, so ofGetWidth() and ofGetHeight() inside windowResized
  // already give the new size.
  g_framebufferWidth = width;
  g_framebufferHeight = height;
  OFDETAIL_TRACE("resize %d %d", ofGetWidth(), ofGetHeight());
  if (!g_app) return;
  ofResizeEventArgs args;
  args.width = width;
  args.height = height;
  g_app->windowResized(args);
}

void onClose(GLFWwindow*) { ofdetail::onCloseRequest(); }

// Does not return, so callers go on without checking again. It releases whatever had been started
// by then: the window first, then GLFW.
void failStartup(const char* module, const std::string& message) {
  ofLogError(module, message);
  if (g_window) glfwDestroyWindow(g_window);
  g_window = nullptr;
  if (g_glfwStarted) glfwTerminate();
  g_glfwStarted = false;
  std::exit(1);
}

}  // namespace

namespace ofdetail {

void windowCreate(int width, int height) {
  if (g_window) return;  // one window per process

  // May be set before glfwInit, and is, so that errors during initialisation are reported too.
  glfwSetErrorCallback(onGlfwError);
  if (!glfwInit()) failStartup(kWindowModule, "couldn't init GLFW");
  g_glfwStarted = true;

  // Hints are read when the window is created, so they all have to come before glfwCreateWindow.
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
  glfwWindowHint(GLFW_DECORATED, GLFW_TRUE);
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);  // shown after the first update
  glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
  // Bit depths and the sample count are wishes, not conditions: GLFW picks the closest match, and
  // creation can succeed with other values.
  glfwWindowHint(GLFW_RED_BITS, 8);
  glfwWindowHint(GLFW_GREEN_BITS, 8);
  glfwWindowHint(GLFW_BLUE_BITS, 8);
  glfwWindowHint(GLFW_ALPHA_BITS, 8);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
  glfwWindowHint(GLFW_STEREO, GLFW_FALSE);
  glfwWindowHint(GLFW_SAMPLES, 4);

  g_window = glfwCreateWindow(width, height, "", nullptr, nullptr);
  if (!g_window) failStartup(kWindowModule, "couldn't create GLFW window");
  OFDETAIL_TRACE("window 0x%lx", static_cast<unsigned long>(glfwGetX11Window(g_window)));

  // glewInit loads its entry points through the current context, so this has to come first.
  glfwMakeContextCurrent(g_window);
  const GLenum glewStatus = glewInit();
  // GLEW reports a missing GLX display after it has loaded the GL entry points,
  // when the context is not a GLX one (EGL); only the GLX extras are missing then.
  if (glewStatus == GLEW_ERROR_NO_GLX_DISPLAY) {
    ofLogVerbose("ofAppRunner", "GLEW: no GLX display, GLX extensions unavailable");
  } else if (glewStatus != GLEW_OK) {
    failStartup("ofAppRunner",
                std::string("couldn't init GLEW: ") +
                    reinterpret_cast<const char*>(glewGetErrorString(glewStatus)));
  }

#ifdef ONDREL_TESTING
  {
    // Asks the context what it really got, which may differ from the hints.
    GLint samples = 0, depth = 0, stencil = 0, red = 0, alpha = 0;
    GLboolean doubleBuffered = GL_FALSE;
    glGetIntegerv(GL_SAMPLES, &samples);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    OFDETAIL_TRACE("context %s samples=%d depth=%d stencil=%d red=%d alpha=%d double=%d",
                   reinterpret_cast<const char*>(glGetString(GL_VERSION)), samples, depth,
                   stencil, red, alpha, doubleBuffered ? 1 : 0);
  }
#endif
  // The size callbacks report changes only, so the starting sizes are fetched here, ahead of
  // rendererSetup, which needs them.
  glfwGetWindowSize(g_window, &g_windowWidth, &g_windowHeight);
  glfwGetFramebufferSize(g_window, &g_framebufferWidth, &g_framebufferHeight);

  glfwSetKeyCallback(g_window, onKey);
  glfwSetCursorPosCallback(g_window, onCursorPos);
  glfwSetMouseButtonCallback(g_window, onMouseButton);
  glfwSetScrollCallback(g_window, onScroll);
  glfwSetCursorEnterCallback(g_window, onCursorEnter);
  glfwSetDropCallback(g_window, onDrop);
  glfwSetWindowSizeCallback(g_window, onWindowSize);
  glfwSetFramebufferSizeCallback(g_window, onFramebufferSize);
  glfwSetWindowCloseCallback(g_window, onClose);

  rendererSetup(g_framebufferWidth, g_framebufferHeight);
  // Applies to the current context: a swap waits for the display's refresh, in addition to the
  // pacing wait before it.
  glfwSwapInterval(1);
}

bool windowExists() { return g_window != nullptr; }
bool windowCloseFlag() { return g_window && glfwWindowShouldClose(g_window); }
// Sets the flag without running onClose, so whoever calls this must send the exit notification
// itself, as the runner does.
void windowSetCloseFlag() {
  if (g_window) glfwSetWindowShouldClose(g_window, GLFW_TRUE);
}
void windowMakeCurrent() {
  if (g_window) glfwMakeContextCurrent(g_window);
}
void windowShow() {
  if (g_window) glfwShowWindow(g_window);
}
bool windowVisible() { return g_window && glfwGetWindowAttrib(g_window, GLFW_VISIBLE); }
void windowSwapBuffers() {
  if (g_window) glfwSwapBuffers(g_window);
}
void windowPollEvents() {
  if (g_glfwStarted) glfwPollEvents();
}

void windowDestroy() {
  if (!g_window) return;
  glfwHideWindow(g_window);
  // The renderer is told while the context still exists; the sizes are zeroed once the window is
  // gone. A second call returns at the top.
  rendererContextLost();
  glfwDestroyWindow(g_window);
  g_window = nullptr;
  g_framebufferWidth = g_framebufferHeight = 0;
  g_windowWidth = g_windowHeight = 0;
  OFDETAIL_TRACE("window-destroyed");
}

void windowSystemTerminate() {
  // Does nothing if the close button's path already destroyed the window. After Escape or a signal
  // the window lasts until here, so the application's destructor runs with it still present.
  windowDestroy();
  if (g_glfwStarted) glfwTerminate();
  g_glfwStarted = false;
}

void windowAttachApp(ofBaseApp* app) {
  g_app = app;
  // Forgets held buttons on detaching, so an application attached later does not begin in the
  // middle of a drag.
  if (!app) g_buttonsDown = 0;
}

#ifdef ONDREL_TESTING
namespace testing {
void setWindowSize(int width, int height) {
  g_testWidth = width;
  g_testHeight = height;
}
}  // namespace testing
#endif

}  // namespace ofdetail

int ofGetWidth() {
  // A real window takes precedence over the size set by a test.
  if (g_window) return g_framebufferWidth;
#ifdef ONDREL_TESTING
  return g_testWidth;
#else
  return 0;
#endif
}

int ofGetHeight() {
  if (g_window) return g_framebufferHeight;
#ifdef ONDREL_TESTING
  return g_testHeight;
#else
  return 0;
#endif
}
