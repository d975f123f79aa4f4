/*
 * Asks the window manager to raise a window, waits briefly, then copies its pixels through Xlib
 * into a Picture that savePpm can write out. Each grab opens its own display connection and closes
 * it before returning. The picture keeps its 0 by 0 size if the display, the attributes or the
 * image cannot be had, so callers check the size first.
 */
#include "screen.h"

// gtest (through program.h) before Xlib, whose macros clash with it.
#include "program.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace e2e {

void Picture::savePpm(const std::string& path) const {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << width << " " << height << "\n255\n";
  for (const Rgb& p : pixels) {
    // Each channel must lie in 0 to 255; 255 is written as the byte 0xff even where char is
    // signed.
    const char c[3] = {static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b)};
    out.write(c, 3);
  }
}

Picture grabWindow(const std::string& windowId) {
  shell("wmctrl -i -a " + windowId);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Picture picture;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return picture;
  // "0x..." from the trace, decimal from xdotool.
  const Window window = std::strtoul(windowId.c_str(), nullptr, 0);;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes)) {
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height,
                              AllPlanes, ZPixmap);
    if (image) {
      picture.width = attributes.width;
      picture.height = attributes.height;
      picture.pixels.reserve(static_cast<size_t>(picture.width) * picture.height);
      for (int y = 0; y < picture.height; y++) {
        for (int x = 0; x < picture.width; x++) {
          // Red is taken from bits 16 to 23: 0x336699 gives 51, 102, 153.
          const unsigned long p = XGetPixel(image, x, y);
          picture.pixels.push_back({static_cast<int>((p >> 16) & 0xff),
                                    static_cast<int>((p >> 8) & 0xff),
                                    static_cast<int>(p & 0xff)});
        }
      }
      XDestroyImage(image);
    }
  }
  XCloseDisplay(display);
  return picture;
}

}  // namespace e2e
