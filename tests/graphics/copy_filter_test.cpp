// Proves that showing the trail buffer through the nearest-filter sampler gives
// the very bytes of the texture's own linear filter, in every placement, and
// leaves the texture's filter and the sampler binding as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "gl_fixture.h"
#include "graphics/gl_renderer.h"
#include "graphics/renderer.h"
#include "graphics/testing.h"
#include "ofMain.h"

namespace {

// Trail-like content: zeros, values faded by 230/255 many times over, and
// full channels, so any rounding difference between the filters would show.
void fillWithTrail(ofFbo& fbo, int width, int height) {
  fbo.begin(true);
  GLint name = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
  fbo.end();
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(0, 1);
  std::vector<float> px(3 * static_cast<size_t>(width) * height);
  for (float& v : px) {
    const float u = unit(rng);
    v = u < 0.3f ? 0.0f : (u < 0.4f ? 1.0f : unit(rng) * std::pow(230.0f / 255.0f, float(rng() % 60)));
  }
  glBindTexture(GL_TEXTURE_RECTANGLE_ARB, static_cast<GLuint>(name));
  glTexSubImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, 0, 0, width, height, GL_RGB, GL_FLOAT,
                  px.data());
  glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
}

class CopyFilterTest : public GlTest {
 protected:
  // The window's picture after one frame that shows the buffer at (x, y).
  std::vector<unsigned char> show(ofFbo& fbo, float x, float y, bool nearest) {
    ofdetail::testing::setNearestCopies(nearest);
    ofdetail::rendererBeginFrame(width_, height_);
    ofBackground(0, 0, 0, 255);
    ofSetColor(255, 255, 255);
    fbo.draw(x, y);
    ofdetail::rendererEndFrame();
    std::vector<unsigned char> px = readWindow();
    ofdetail::testing::setNearestCopies(true);
    return px;
  }
};

}  // namespace

// Buffer and window sizes and places: the sampler is used where the copy
// covers the window exactly (the first two); the others fall back to the
// texture's filter and must still draw what they always drew.
TEST_F(CopyFilterTest, ShownBufferMatchesTheLinearFilterByteForByte) {
  const struct Case {
    int bufferW, bufferH, windowW, windowH;
    float x, y;
  } cases[] = {
      {320, 240, 320, 240, 0, 0},
      {1024, 768, 1024, 768, 0, 0},  // the program's case
      {320, 240, 400, 300, 0, 0},    // window larger than the buffer
      {320, 240, 400, 300, 17, 9},
      {320, 240, 300, 200, 0, 0},  // window smaller: the copy is clipped
      {320, 240, 400, 300, 0.5f, 0},
      {320, 240, 400, 300, -3, -2},
  };
  // The program's window has four samples a pixel; a plain one is checked too.
  for (int samples : {0, 4}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.bufferW << "x" << c.bufferH << " in " << c.windowW
                                      << "x" << c.windowH << " at " << c.x << "," << c.y << ", "
                                      << samples << " samples");
      openWindow(c.windowW, c.windowH, samples);
      ofFbo fbo;
      fbo.allocate(c.bufferW, c.bufferH, GL_RGB32F, 0);
      ASSERT_TRUE(fbo.isAllocated());
      fillWithTrail(fbo, c.bufferW, c.bufferH);
      const std::vector<unsigned char> linear = show(fbo, c.x, c.y, false);
      const std::vector<unsigned char> fast = show(fbo, c.x, c.y, true);
      size_t differing = 0;
      for (size_t i = 0; i < linear.size(); i++) differing += linear[i] != fast[i];
      EXPECT_EQ(differing, 0u);
      if (differing != 0) {
        writePng("copy_filter_linear", c.windowW, c.windowH, linear);
        writePng("copy_filter_fast", c.windowW, c.windowH, fast);
      }
    }
  }
}

TEST_F(CopyFilterTest, TextureKeepsItsLinearFilterAndNoSamplerStaysBound) {
  ofFbo fbo;
  fbo.allocate(width_, height_, GL_RGB32F, 0);
  fbo.begin(true);
  GLint name = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
  fbo.end();
  ofSetColor(255, 255, 255);
  fbo.draw(0, 0);
  ofdetail::rendererEndFrame();
  GLint sampler = -1;
  glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
  EXPECT_EQ(sampler, 0);
  glBindTexture(GL_TEXTURE_RECTANGLE_ARB, static_cast<GLuint>(name));
  GLint minFilter = 0, magFilter = 0;
  glGetTexParameteriv(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MIN_FILTER, &minFilter);
  glGetTexParameteriv(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, &magFilter);
  glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
  EXPECT_EQ(minFilter, GL_LINEAR);
  EXPECT_EQ(magFilter, GL_LINEAR);
}
