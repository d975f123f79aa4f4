// A hidden GLFW window with a GL 2.1 context for the render tests, set up the
// way the window layer sets up the program's own (loader, then rendererSetup),
// plus readback helpers and a PNG writer for pictures a person should see.
#pragma once

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

class GlTest : public ::testing::Test {
 protected:
  // Window size; a test may change these before calling openWindow(). With
  // samples above 0 the window is multisampled, as the program's is.
  void openWindow(int width, int height, int samples = 0);
  void SetUp() override;
  void TearDown() override;

  // Draws what is batched and reads the bound target as RGB floats, rows from
  // the bottom (GL order).
  std::vector<float> readFloats(int width, int height);
  // Draws what is batched and reads the window's back buffer as RGB bytes.
  std::vector<unsigned char> readWindow();
  // Pixel (x, y) counted from the top, as the drawing calls count.
  static const float* floatAt(const std::vector<float>& px, int width, int height, int x, int y) {
    return &px[3 * (static_cast<size_t>(height - 1 - y) * width + x)];
  }
  const unsigned char* windowAt(const std::vector<unsigned char>& px, int x, int y) const {
    return &px[3 * (static_cast<size_t>(height_ - 1 - y) * width_ + x)];
  }

  GLFWwindow* window_ = nullptr;
  int width_ = 0, height_ = 0;
};

// Writes bottom-up RGB rows (as glReadPixels gives them) upright into a PNG
// in the build folder; returns its path.
std::string writePng(const std::string& name, int width, int height,
                     const std::vector<unsigned char>& rgbBottomUp);
// The same for float pixels in [0, 1].
std::string writePng(const std::string& name, int width, int height,
                     const std::vector<float>& rgbBottomUp);

// Expects two window pictures of width x height to be the same bytes; where
// they are not, writes both as PNGs under the given names.
void expectSamePicture(int width, int height, const std::vector<unsigned char>& expected,
                       const std::string& expectedName, const std::vector<unsigned char>& actual,
                       const std::string& actualName);
