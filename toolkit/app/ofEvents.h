// Event records handed to the application object's adapters.
//
// Plain data, filled by the window layer on the main thread while it polls the
// window system between frames.
#pragma once

#include <string>
#include <vector>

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
  int button = 0;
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
