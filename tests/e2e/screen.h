// Reads a window's content back from the X server, for tests that look at the
// picture. Call only while nothing covers the window.
#pragma once

#include <string>
#include <vector>

namespace e2e {

struct Rgb { int r, g, b; };

struct Picture {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;  // rows from the top
  const Rgb& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // Writes a binary PPM, for a person to look at.
  void savePpm(const std::string& path) const;
};

// Raises the window, lets the window manager settle, and reads it (empty
// picture on failure).
Picture grabWindow(const std::string& windowId);

}  // namespace e2e
