// Event records handed to the application object's adapters.
//
// Plain data, filled by the window layer on the main thread while it polls the
// window system between frames.
#pragma once

#include <string>
#include <vector>

// Key codes carried by the key events: printable keys as their ASCII character
// (letters lower case unless Shift is held), the control keys below as their
// ASCII code, and every other key the window system names from 0xE000 up, out of
// the way of any character.
enum ofKeyCode : int {
  OF_KEY_BACKSPACE = 8,
  OF_KEY_TAB = 9,
  OF_KEY_RETURN = 13,
  OF_KEY_ESC = 27,
  OF_KEY_DEL = 127,

  OF_KEY_F1 = 0xE001,  // F1 to F12 follow one after another
  OF_KEY_F12 = OF_KEY_F1 + 11,
  OF_KEY_LEFT = 0xE020,
  OF_KEY_UP,
  OF_KEY_RIGHT,
  OF_KEY_DOWN,
  OF_KEY_PAGE_UP,
  OF_KEY_PAGE_DOWN,
  OF_KEY_HOME,
  OF_KEY_END,
  OF_KEY_INSERT,
  OF_KEY_SHIFT = 0xE040,  // either side
  OF_KEY_CONTROL,
  OF_KEY_ALT,
  OF_KEY_SUPER,
};

// Mouse buttons as the mouse events number them.
enum ofMouseButton : int {
  OF_MOUSE_BUTTON_LEFT = 0,
  OF_MOUSE_BUTTON_MIDDLE = 1,
  OF_MOUSE_BUTTON_RIGHT = 2,
};

struct ofEventArgs {};

struct ofResizeEventArgs : ofEventArgs {
  int width = 0;   // drawable pixels
  int height = 0;  // drawable pixels
};

struct ofKeyEventArgs : ofEventArgs {
  enum Type { Pressed, Released };
  Type type = Pressed;
  int key = 0;  // the toolkit's key code (27 is Escape)
};

struct ofMouseEventArgs : ofEventArgs {
  enum Type { Pressed, Moved, Released, Dragged, Scrolled, Entered, Exited };
  Type type = Moved;
  float x = 0, y = 0;  // pointer position, drawable pixels
  int button = 0;  // ofMouseButton, or the window system's number past the three
  float scrollX = 0, scrollY = 0;
};

struct ofTouchEventArgs : ofEventArgs {
  int id = 0;
  float x = 0, y = 0;
};

struct ofDragInfo {
  std::vector<std::string> files;
  float positionX = 0, positionY = 0;
};

struct ofMessage {
  std::string message;
};
