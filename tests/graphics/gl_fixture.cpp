/*
 * Opens and closes the GL window behind each render test, reads its pixels back and turns them
 * into PNG files. SetUp() goes through openWindow(), which brings up GLFW, a GL 2.1 context, GLEW
 * and the renderer in that order and leaves a frame begun; TearDown() tells the renderer first and
 * then takes the window down. Both readback methods flush the batched shapes and wait for GL
 * before they copy. Pixel rows stay bottom-up in memory from there on, and writePng() turns them
 * over as it writes.
 */
#include "gl_fixture.h"

#include <zlib.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <cstdio>
#include <cstdlib>

#include "graphics/gl_renderer.h"
#include "graphics/renderer.h"

void GlTest::SetUp() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') GTEST_SKIP() << "no DISPLAY: render tests need X";
  openWindow(320, 240);
}

// Also replaces a window the test already has. The ASSERTs return from this function alone, so a
// test that calls it has to check HasFatalFailure() before going on.
void GlTest::openWindow(int width, int height, int samples) {
  if (window_ != nullptr) {
    ofdetail::rendererContextLost();
    glfwDestroyWindow(window_);
    window_ = nullptr;
  }
  static std::string lastError;
  glfwSetErrorCallback([](int code, const char* text) {
    lastError = std::to_string(code) + ": " + (text != nullptr ? text : "");
  });
  // An X server without -noreset restarts itself when its last client leaves
  // and refuses connections meanwhile; give it a moment.
  int init = GLFW_FALSE;
  // Gives up after 40 tries 50 ms apart, about 2 s. When GLFW is already running, glfwInit()
  // returns GLFW_TRUE at once.
  for (int attempt = 0; attempt < 40 && init != GLFW_TRUE; attempt++) {
    init = glfwInit();
    if (init != GLFW_TRUE) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(init, GLFW_TRUE) << "DISPLAY is set but GLFW cannot start: " << lastError;
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
  glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
  glfwWindowHint(GLFW_SAMPLES, samples);
  window_ = glfwCreateWindow(width, height, "", nullptr, nullptr);
  ASSERT_NE(window_, nullptr);
  glfwMakeContextCurrent(window_);
  // glewInit() loads the GL functions through the current context, so it comes after
  // glfwMakeContextCurrent() and before the renderer is set up.
  ASSERT_EQ(glewInit(), static_cast<GLenum>(GLEW_OK));
  glfwGetFramebufferSize(window_, &width_, &height_);
  ofdetail::rendererSetup(width_, height_);
  ofdetail::rendererBeginFrame(width_, height_);
}

void GlTest::TearDown() {
  // gtest runs TearDown() after a skipped or failed SetUp() too, when there may be no window.
  if (window_ == nullptr) return;
  ofdetail::rendererContextLost();
  glfwDestroyWindow(window_);
  glfwTerminate();
  window_ = nullptr;
}

std::vector<float> GlTest::readFloats(int width, int height) {
  ofdetail::renderer().flushAll();
  glFinish();
  std::vector<float> px(3 * static_cast<size_t>(width) * height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_FLOAT, px.data());
  return px;
}

std::vector<unsigned char> GlTest::readWindow() {
  ofdetail::renderer().flushAll();
  glFinish();
  std::vector<unsigned char> px(3 * static_cast<size_t>(width_) * height_);
  // With GL's default alignment of 4, a row of 301 pixels, 903 bytes, would be padded to 904 and
  // the read would run past the end of px.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, px.data());
  return px;
}

namespace {

void chunk(std::FILE* f, const char* type, const std::vector<unsigned char>& data) {
  const unsigned n = static_cast<unsigned>(data.size());
  const unsigned char len[4] = {static_cast<unsigned char>(n >> 24), static_cast<unsigned char>(n >> 16),
                                static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n)};
  std::fwrite(len, 1, 4, f);
  std::fwrite(type, 1, 4, f);
  if (n > 0) std::fwrite(data.data(), 1, n, f);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  // The checksum covers type and data but not the length. An empty vector may give a null pointer,
  // for which crc32() returns its start value and so loses the type's part.
  if (n > 0) crc = crc32(crc, data.data(), n);
  const unsigned char c[4] = {static_cast<unsigned char>(crc >> 24), static_cast<unsigned char>(crc >> 16),
                              static_cast<unsigned char>(crc >> 8), static_cast<unsigned char>(crc)};
  std::fwrite(c, 1, 4, f);
}

}  // namespace

std::string writePng(const std::string& name, int width, int height,
                     const std::vector<unsigned char>& rgbBottomUp) {
  const std::string path = std::string(ONDREL_BINARY_DIR) + "/" + name + ".png";
  std::vector<unsigned char> raw;
  raw.reserve((3 * static_cast<size_t>(width) + 1) * height);
  for (int y = height - 1; y >= 0; y--) {
    raw.push_back(0);  // filter: none
    const unsigned char* row = &rgbBottomUp[3 * static_cast<size_t>(y) * width];
    raw.insert(raw.end(), row, row + 3 * width);
  }
  // packedSize goes in as the room available and comes back as the bytes used, hence the resize
  // below.
  uLongf packedSize = compressBound(raw.size());
  std::vector<unsigned char> packed(packedSize);
  compress2(packed.data(), &packedSize, raw.data(), raw.size(), 6);
  packed.resize(packedSize);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return "(could not write " + path + ")";
  const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::fwrite(sig, 1, 8, f);
  std::vector<unsigned char> ihdr = {
      static_cast<unsigned char>(width >> 24), static_cast<unsigned char>(width >> 16),
      static_cast<unsigned char>(width >> 8), static_cast<unsigned char>(width),
      static_cast<unsigned char>(height >> 24), static_cast<unsigned char>(height >> 16),
      static_cast<unsigned char>(height >> 8), static_cast<unsigned char>(height),
      8, 2, 0, 0, 0};
  chunk(f, "IHDR", ihdr);
  chunk(f, "IDAT", packed);
  chunk(f, "IEND", {});
  std::fclose(f);
  return path;
}

std::string writePng(const std::string& name, int width, int height,
                     const std::vector<float>& rgbBottomUp) {
  std::vector<unsigned char> bytes(rgbBottomUp.size());
  for (size_t i = 0; i < bytes.size(); i++) {
    // Values are clamped before the cast to a byte, and fmax() turns a NaN into 0. A channel of
    // 0.5 becomes 127.5 and rounds to 128.
    const float v = std::fmin(std::fmax(rgbBottomUp[i], 0.0f), 1.0f);
    bytes[i] = static_cast<unsigned char>(std::lround(v * 255.0f));
  }
  return writePng(name, width, height, bytes);
}

void expectSamePicture(int width, int height, const std::vector<unsigned char>& expected,
                       const std::string& expectedName, const std::vector<unsigned char>& actual,
                       const std::string& actualName) {
  // The loop below indexes both pictures by the size of expected, so unequal sizes must stop here.
  ASSERT_EQ(expected.size(), actual.size());
  size_t differing = 0;
  for (size_t i = 0; i < expected.size(); i++) differing += expected[i] != actual[i];
  EXPECT_EQ(differing, 0u);
  if (differing != 0) {
    writePng(expectedName, width, height, expected);
    writePng(actualName, width, height, actual);
  }
}
