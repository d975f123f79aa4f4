// Proves that showing the trail buffer the fast way (a nearest-filter sampler
// for a 1:1 copy that covers the window, no blending for an opaque copy) gives
// the very bytes of the plain way (the texture's own linear filter, under
// alpha blending), in every placement, over a window that already holds a
// picture, and leaves the texture's filter, the sampler binding and the
// blending as they were.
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
// With four channels the alpha is such a value too.
void fillWithTrail(ofFbo& fbo, int width, int height, int channels) {
  fbo.begin(true);
  GLint name = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
  fbo.end();
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(0, 1);
  std::vector<float> px(static_cast<size_t>(channels) * width * height);
  for (float& v : px) {
    const float u = unit(rng);
    v = u < 0.3f ? 0.0f : (u < 0.4f ? 1.0f : unit(rng) * std::pow(230.0f / 255.0f, float(rng() % 60)));
  }
  glBindTexture(GL_TEXTURE_RECTANGLE_ARB, static_cast<GLuint>(name));
  glTexSubImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, 0, 0, width, height,
                  channels == 4 ? GL_RGBA : GL_RGB, GL_FLOAT, px.data());
  glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
}

class CopyFilterTest : public GlTest {
 protected:
  // The window's picture after one frame that shows the buffer at (x, y) in
  // white of the given alpha, over a background and a few discs that a copy
  // blended with less than full alpha lets show through.
  std::vector<unsigned char> show(ofFbo& fbo, float x, float y, int alpha, bool fast) {
    ofdetail::testing::setFastCopies(fast);
    ofdetail::rendererBeginFrame(width_, height_);
    ofBackground(37, 141, 222, 255);
    ofDisableAlphaBlending();
    for (int i = 0; i < 12; i++) {
      ofSetColor(20 * i, 255 - 20 * i, 90, 255);
      ofDrawCircle(float(width_ * i / 12), float(height_ * (i % 5) / 5), float(width_ / 7));
    }
    ofEnableAlphaBlending();
    ofSetColor(255, 255, 255, alpha);
    fbo.draw(x, y);
    ofdetail::rendererEndFrame();
    std::vector<unsigned char> px = readWindow();
    ofdetail::testing::setFastCopies(true);
    return px;
  }
};

}  // namespace

// Buffer and window sizes and places: the sampler is used where the copy
// covers the window exactly (the first two); the others fall back to the
// texture's filter and must still draw what they always drew. Blending is
// left out only where texels and colour are both opaque: the program's white
// copy of an RGB32F buffer; a translucent colour or texture keeps it, and the
// picture under it must show through as it always did.
TEST_F(CopyFilterTest, ShownBufferMatchesThePlainCopyByteForByte) {
  const struct Case {
    int bufferW, bufferH, windowW, windowH;
    float x, y;
    int format, alpha;
  } cases[] = {
      {320, 240, 320, 240, 0, 0, GL_RGB32F, 255},
      {1024, 768, 1024, 768, 0, 0, GL_RGB32F, 255},  // the program's case
      {320, 240, 400, 300, 0, 0, GL_RGB32F, 255},    // window larger than the buffer
      {320, 240, 400, 300, 17, 9, GL_RGB32F, 255},
      {320, 240, 300, 200, 0, 0, GL_RGB32F, 255},  // window smaller: the copy is clipped
      {320, 240, 400, 300, 0.5f, 0, GL_RGB32F, 255},
      {320, 240, 400, 300, -3, -2, GL_RGB32F, 255},
      {320, 240, 320, 240, 0, 0, GL_RGB32F, 128},   // translucent colour
      {320, 240, 320, 240, 0, 0, GL_RGBA32F, 255},  // texels with alpha below 1
  };
  // The program's window has four samples a pixel; a plain one is checked too.
  for (int samples : {0, 4}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message()
                   << c.bufferW << "x" << c.bufferH << " in " << c.windowW << "x" << c.windowH
                   << " at " << c.x << "," << c.y << ", format 0x" << std::hex << c.format
                   << std::dec << ", alpha " << c.alpha << ", " << samples << " samples");
      openWindow(c.windowW, c.windowH, samples);
      ofFbo fbo;
      fbo.allocate(c.bufferW, c.bufferH, c.format, 0);
      ASSERT_TRUE(fbo.isAllocated());
      fillWithTrail(fbo, c.bufferW, c.bufferH, c.format == GL_RGBA32F ? 4 : 3);
      const std::vector<unsigned char> linear = show(fbo, c.x, c.y, c.alpha, false);
      const std::vector<unsigned char> fast = show(fbo, c.x, c.y, c.alpha, true);
      expectSamePicture(c.windowW, c.windowH, linear, "copy_filter_linear", fast,
                        "copy_filter_fast");
    }
  }
}

TEST_F(CopyFilterTest, TextureKeepsItsFilterNoSamplerStaysBoundAndBlendingFollowsTheStyle) {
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
  // The style has alpha blending on, and so has GL after the opaque copy.
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  glBindTexture(GL_TEXTURE_RECTANGLE_ARB, static_cast<GLuint>(name));
  GLint minFilter = 0, magFilter = 0;
  glGetTexParameteriv(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MIN_FILTER, &minFilter);
  glGetTexParameteriv(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, &magFilter);
  glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
  EXPECT_EQ(minFilter, GL_LINEAR);
  EXPECT_EQ(magFilter, GL_LINEAR);
}
