// The window's clear waits for the first draw into the window and leaves out
// what could change no value: the colour before an unblended copy over the
// whole window, the depth while it still holds the clear value. These prove
// the picture is the one every clear gives, that the colour is left out only
// where the copy covers every pixel, and that the depth buffer holds the
// clear value after every frame, a resize included.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "gl_fixture.h"
#include "graphics/gl_renderer.h"
#include "graphics/renderer.h"
#include "graphics/testing.h"
#include "ofMain.h"

namespace {

class WindowClearTest : public GlTest {
 protected:
  // A frame that leaves the window full of colours the next frame's clear
  // must hide: discs straight into it, no copy.
  void dirtyFrame() {
    ofdetail::rendererBeginFrame(width_, height_);
    ofBackground(200, 30, 90, 255);
    ofDisableAlphaBlending();
    std::mt19937 rng(5);
    for (int i = 0; i < 40; i++) {
      ofSetColor(static_cast<int>(rng() % 256), static_cast<int>(rng() % 256),
                 static_cast<int>(rng() % 256), 255);
      ofDrawCircle(float(rng() % width_), float(rng() % height_), float(5 + rng() % 60));
    }
    ofEnableAlphaBlending();
    ofdetail::rendererEndFrame();
  }

  // The program's frame: the platform's clear, ofBackground, the fade and a
  // few discs in the buffer, then the buffer shown at (x, y) with the alpha.
  std::vector<unsigned char> programFrame(ofFbo& fbo, float x, float y, int alpha) {
    ofdetail::rendererBeginFrame(width_, height_);
    ofBackground(0, 0, 0, 255);
    fbo.begin(true);
    ofEnableAlphaBlending();
    ofSetColor(0, 0, 0, 25);
    ofFill();
    ofRect(0, 0, static_cast<float>(fbo.getWidth()), static_cast<float>(fbo.getHeight()));
    ofDisableAlphaBlending();
    for (int i = 0; i < 6; i++) {
      ofSetColor(40 * i, 250 - 40 * i, 120, 255);
      ofDrawCircle(float(fbo.getWidth() * (i + 1) / 7), float(fbo.getHeight() / 2), 30.0f);
    }
    fbo.end();
    ofSetColor(255, 255, 255, alpha);
    fbo.draw(x, y);
    ofEnableAlphaBlending();
    ofdetail::rendererEndFrame();
    return readWindow();
  }

  // The window's depth buffer, one value a pixel.
  std::vector<float> readDepth() {
    ofdetail::renderer().flushAll();
    glFinish();
    std::vector<float> depth(static_cast<size_t>(width_) * height_, -1.0f);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width_, height_, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    return depth;
  }

  static size_t countNot(const std::vector<float>& values, float want) {
    size_t n = 0;
    for (float v : values) n += v != want;
    return n;
  }
};

}  // namespace

// Each case runs twice over a dirty window, with the colour clear left out
// where it may be and with every clear made; the pictures must be the same
// bytes. Only the copy that covers the window unblended may go without it.
TEST_F(WindowClearTest, PictureIsTheOneEveryClearGives) {
  const struct Case {
    int bufferW, bufferH, windowW, windowH;
    float x, y;
    int alpha;
    bool colourLeftOut;
  } cases[] = {
      {320, 240, 320, 240, 0, 0, 255, true},     // the program's case
      {320, 240, 300, 200, -3, -2, 255, true},   // larger than the window, still covering
      {320, 240, 400, 300, 0, 0, 255, false},    // the window's edge shows the clear
      {320, 240, 320, 240, 4, 0, 255, false},    // a column left uncovered
      {320, 240, 320, 240, 0, 0, 128, false},    // blended: the clear shows through
  };
  for (int samples : {0, 4}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message()
                   << c.bufferW << "x" << c.bufferH << " in " << c.windowW << "x" << c.windowH
                   << " at " << c.x << "," << c.y << ", alpha " << c.alpha << ", " << samples
                   << " samples");
      openWindow(c.windowW, c.windowH, samples);
      ofFbo fbo;
      fbo.allocate(c.bufferW, c.bufferH, GL_RGB32F, 0);
      ASSERT_TRUE(fbo.isAllocated());
      fbo.begin(true);
      ofBackground(0, 0, 0, 255);
      fbo.end();

      std::vector<unsigned char> pictures[2];
      for (int fast = 0; fast < 2; fast++) {
        ofdetail::testing::setFastCopies(fast == 1);
        dirtyFrame();
        ofdetail::testing::resetWindowClearCounters();
        pictures[fast] = programFrame(fbo, c.x, c.y, c.alpha);
        const ofdetail::WindowClearCounters counted = ofdetail::testing::windowClearCounters();
        const bool leftOut = fast == 1 && c.colourLeftOut;
        EXPECT_EQ(counted.colourLeftOut, leftOut ? 1u : 0u) << (fast ? "fast" : "plain");
        EXPECT_EQ(counted.colourCleared, leftOut ? 0u : 1u) << (fast ? "fast" : "plain");
        // The depth was cleared by the first frame and nothing wrote it since.
        EXPECT_EQ(counted.depthCleared, 0u);
      }
      ofdetail::testing::setFastCopies(true);
      expectSamePicture(c.windowW, c.windowH, pictures[0], "window_clear_every", pictures[1],
                        "window_clear_left_out");
      if (!c.colourLeftOut && c.alpha == 255 && c.windowW > c.bufferW) {
        // Beyond the buffer the window shows the background, not the discs.
        const unsigned char* corner = windowAt(pictures[1], c.windowW - 1, c.windowH - 1);
        EXPECT_EQ(corner[0] + corner[1] + corner[2], 0);
      }
    }
  }
}

// A clear with nothing drawn after it is made at the frame's end, with the
// buffer still bound if the frame left it so, and a later clear replaces a
// waiting one.
TEST_F(WindowClearTest, WaitingClearIsMadeByTheFramesEnd) {
  ofFbo fbo;
  fbo.allocate(width_, height_, GL_RGB32F, 0);
  ofdetail::rendererBeginFrame(width_, height_);
  ofBackground(10, 20, 30, 255);
  ofBackground(90, 160, 250, 255);
  fbo.begin(true);
  ofdetail::rendererEndFrame();
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_NE(bound, 0) << "the buffer stays bound";
  fbo.end();
  const std::vector<unsigned char> px = readWindow();
  for (int y = 0; y < height_; y += 37) {
    for (int x = 0; x < width_; x += 41) {
      const unsigned char* p = windowAt(px, x, y);
      ASSERT_EQ(p[0], 90) << x << "," << y;
      ASSERT_EQ(p[1], 160) << x << "," << y;
      ASSERT_EQ(p[2], 250) << x << "," << y;
    }
  }
}

// The depth clear is left out only while the depth buffer holds the clear
// value: a new window and a resized one are cleared, and after every frame
// (once a resized window's buffers are the driver's) it reads 1 everywhere.
TEST_F(WindowClearTest, DepthHoldsTheClearValueAfterEveryFrame) {
  ofFbo fbo;
  fbo.allocate(width_, height_, GL_RGB32F, 0);
  fbo.begin(true);
  ofBackground(0, 0, 0, 255);
  fbo.end();
  // Whatever a new window's depth holds, the first frame clears it.
  glClearDepth(0.25);
  glClear(GL_DEPTH_BUFFER_BIT);
  glClearDepth(1.0);
  ofdetail::testing::resetWindowClearCounters();
  for (int frame = 0; frame < 3; frame++) {
    programFrame(fbo, 0, 0, 255);
    EXPECT_EQ(countNot(readDepth(), 1.0f), 0u) << "frame " << frame;
  }
  EXPECT_EQ(ofdetail::testing::windowClearCounters().depthCleared, 1u);
  EXPECT_EQ(ofdetail::testing::windowClearCounters().depthLeftOut, 2u);

  // A resize makes the window's buffers anew; the driver takes them at the
  // first draw after a swap, so the frame at the new size and the one after
  // both clear the depth, and only then is it left out again.
  glfwSwapBuffers(window_);
  const int oldW = width_, oldH = height_;
  glfwSetWindowSize(window_, oldW + 48, oldH + 32);
  for (int i = 0; i < 200 && (width_ == oldW || height_ == oldH); i++) {
    glfwPollEvents();
    glfwGetFramebufferSize(window_, &width_, &height_);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(width_, oldW) << "the window was not resized";
  ofdetail::testing::resetWindowClearCounters();
  for (int frame = 0; frame < 3; frame++) {
    programFrame(fbo, 0, 0, 255);
    if (frame > 0) {
      EXPECT_EQ(countNot(readDepth(), 1.0f), 0u) << "frame " << frame;
    }
    glfwSwapBuffers(window_);
  }
  EXPECT_EQ(ofdetail::testing::windowClearCounters().depthCleared, 2u);
  EXPECT_EQ(ofdetail::testing::windowClearCounters().depthLeftOut, 1u);
}
