// Translation of the window system's key and button numbers into the codes
// the toolkit's events carry (ofKeyCode, ofMouseButton in app/ofEvents.h).
//
// Pure functions, any thread; the GLFW numbers come in as plain ints so this
// header needs no GLFW.
#pragma once

namespace ofdetail {

// The toolkit key code for a GLFW key and its modifier bits, or -1 for a key
// the toolkit has no code for (no event is sent for it).
int toolkitKeyFromGlfw(int glfwKey, int glfwMods);

// The toolkit button number for a GLFW mouse button.
int toolkitButtonFromGlfw(int glfwButton);

}  // namespace ofdetail
