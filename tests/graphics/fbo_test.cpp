// Proves the float trail buffer under real GL: what allocate makes, the fade
// arithmetic read back as floats, opaque discs, an upright 1:1 copy into the
// window, style isolation, and the exact failure lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "gl_fixture.h"
#include "graphics/gl_renderer.h"
#include "graphics/renderer.h"
#include "graphics/testing.h"
#include "ofMain.h"

namespace {

using FboTest = GlTest;

// Units in the last place between two positive floats.
int ulps(float a, float b) {
  // The bit patterns of positive floats, read as integers, run in the same order as the floats, so
  // neighbours differ by 1: 1.0f is 0x3F800000 and the next float up is 0x3F800001. A sign bit
  // would break that order. memcpy gets at the bits without a pointer cast, which the aliasing
  // rules forbid.
  std::int32_t ia, ib;
  std::memcpy(&ia, &a, 4);
  std::memcpy(&ib, &b, 4);
  return std::abs(ia - ib);
}

TEST_F(FboTest, AllocateMakesAFloatRectangleTextureAndDepthStencil) {
  GLint before = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
  ofFbo fbo;
  fbo.allocate(width_, height_, GL_RGB32F, 0);
  ASSERT_TRUE(fbo.isAllocated());
  GLint after = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
  EXPECT_EQ(after, before) << "the previous binding is in force again";

  fbo.begin(true);
  GLint fboName = 0, type = 0, name = 0, samples = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fboName);
  EXPECT_NE(fboName, 0);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
  EXPECT_EQ(type, GL_TEXTURE);
  glGetIntegerv(GL_SAMPLES, &samples);
  EXPECT_EQ(samples, 0);

  // A texture name keeps the target it was first bound to, and binding it to another raises
  // GL_INVALID_OPERATION. GL_NO_ERROR here therefore proves the kind of texture, which the
  // attachment query alone cannot tell.
  glBindTexture(GL_TEXTURE_RECTANGLE_ARB, static_cast<GLuint>(name));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "texture is a rectangle texture";
  GLint v = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE_ARB, 0, GL_TEXTURE_INTERNAL_FORMAT, &v);
  EXPECT_EQ(v, GL_RGB32F);
  glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE_ARB, 0, GL_TEXTURE_WIDTH, &v);
  EXPECT_EQ(v, width_);
  glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE_ARB, 0, GL_TEXTURE_HEIGHT, &v);
  EXPECT_EQ(v, height_);
  const GLenum params[][2] = {{GL_TEXTURE_MIN_FILTER, GL_LINEAR},
                              {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                              {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
                              {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE}};
  for (const auto& p : params) {
    glGetTexParameteriv(GL_TEXTURE_RECTANGLE_ARB, p[0], &v);
    EXPECT_EQ(static_cast<GLenum>(v), p[1]) << std::hex << p[0];
  }
  glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);

  // This combined query is an error unless depth and stencil share one object. On an error type
  // would keep GL_TEXTURE from the colour query, and the check below would fail.
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  EXPECT_EQ(type, GL_RENDERBUFFER);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
  glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(name));
  GLint depthBits = 0, stencilBits = 0, w = 0;
  glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_DEPTH_SIZE, &depthBits);
  glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_STENCIL_SIZE, &stencilBits);
  glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &w);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  EXPECT_GT(depthBits, 0);
  EXPECT_GT(stencilBits, 0);
  EXPECT_EQ(w, width_);

  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], width_);
  EXPECT_EQ(viewport[3], height_);
  fbo.end();
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
  EXPECT_EQ(after, before);
}

// Each pass draws a black rectangle of alpha 25 over the buffer, which keeps 1 - 25/255 = 230/255
// of what was there. Nothing clears the buffer between passes, so a white channel goes from 1.0 to
// about 0.90196 and then to about 0.81353.
TEST_F(FboTest, FadeKeeps230Of255PerFrameAsFloats) {
  ofFbo fbo;
  fbo.allocate(width_, height_, GL_RGB32F, 0);
  ASSERT_TRUE(fbo.isAllocated());
  fbo.begin(true);
  ofBackground(0, 0, 0, 255);
  ofDisableAlphaBlending();
  ofSetColor(255, 255, 255);
  ofRect(0, 0, 100, 100);  // channels at exactly 1.0 here, black elsewhere

  // GL blends dst * (1 - srcAlpha) + src * srcAlpha with srcAlpha = 25/255 as
  // a float; the order inside the blender is the driver's, so allow a couple
  // of ulps around the same arithmetic done here.
  const float a = 25.0f / 255.0f;
  const float once = 1.0f * (1.0f - a) + 0.0f * a;
  const float expected[] = {once, once * (1.0f - a)};
  for (float e : expected) {
    ofEnableAlphaBlending();
    ofSetColor(0, 0, 0, 25);
    ofFill();
    ofRect(0, 0, static_cast<float>(width_), static_cast<float>(height_));
    ofDisableAlphaBlending();
    const std::vector<float> px = readFloats(width_, height_);
    // (50, 50) lies inside the white square and (200, 200) outside it. Black must stay exactly 0,
    // as 0 * (1 - a) + 0 * a has nothing to round.
    const float* lit = floatAt(px, width_, height_, 50, 50);
    for (int c = 0; c < 3; c++) EXPECT_LE(ulps(lit[c], e), 2) << lit[c] << " vs " << e;
    const float* dark = floatAt(px, width_, height_, 200, 200);
    EXPECT_EQ(dark[0], 0.0f);
  }
  const std::vector<float> px = readFloats(width_, height_);
  const float twice = floatAt(px, width_, height_, 50, 50)[1];
  EXPECT_NEAR(twice, (230.0f / 255.0f) * (230.0f / 255.0f), 1e-6f);
  // In 8-bit steps the value 0.81353 * 255 = 207.45 would be held as 207 / 255 = 0.81176. A float
  // buffer keeps the fraction, so rounding to a step has to change the value.
  EXPECT_NE(twice, std::round(twice * 255.0f) / 255.0f) << "not snapped to 8-bit steps";
  fbo.end();
}

// At y 100 the first disc spans x 80 to 120 and the second x 100 to 140. The probe at x 85 is in
// the first only, the one at x 110 in both, where the second disc's colour must stand alone with
// nothing of the first mixed in.
TEST_F(FboTest, OpaqueDiscsReplacePixelsLaterOneWins) {
  ofFbo fbo;
  fbo.allocate(width_, height_, GL_RGB32F, 0);
  fbo.begin(true);
  ofBackground(0, 0, 0, 255);
  ofDisableAlphaBlending();
  ofFill();
  ofSetColor(0, 251, 255, 60);  // a low alpha must not matter with blending off
  ofDrawCircle(ofVec3f(100, 100, 0), 20);
  ofSetColor(128, 0, 255, 255);
  ofDrawCircle(120, 100, 20);
  const std::vector<float> px = readFloats(width_, height_);
  fbo.end();
  const float* first = floatAt(px, width_, height_, 85, 100);
  EXPECT_EQ(first[0], 0.0f);
  EXPECT_EQ(first[1], 251 / 255.0f) << "channel / 255 reaches the buffer unchanged";
  EXPECT_EQ(first[2], 1.0f);
  const float* overlap = floatAt(px, width_, height_, 110, 100);
  EXPECT_EQ(overlap[0], 128 / 255.0f);
  EXPECT_EQ(overlap[1], 0.0f);
  EXPECT_EQ(overlap[2], 1.0f);
}

// The two discs differ in colour and sit away from both centre lines, so a copy flipped either way
// moves them off their probes.
TEST_F(FboTest, BufferShowsUprightAtWindowPixels) {
  ofFbo fbo;
  fbo.allocate(width_, height_, GL_RGB32F, 0);
  fbo.begin(true);
  ofBackground(0, 0, 0, 255);
  ofDisableAlphaBlending();
  ofSetColor(255, 128, 0);
  ofDrawCircle(40, 30, 3);
  ofSetColor(0, 255, 64);
  ofDrawCircle(250, 200, 3);
  fbo.end();
  ofSetColor(255, 255, 255);
  fbo.draw(0, 0);
  ofdetail::rendererEndFrame();
  const std::vector<unsigned char> px = readWindow();
  // In a 320 by 240 window the flipped probes fall at (40, 209) and (279, 30), clear of both
  // discs. The colours come back as the same bytes: 128 is stored as 128 / 255 and read as 128.
  const struct {
    int x, y;
    unsigned char r, g, b;
  } probes[] = {
      {40, 30, 255, 128, 0},           {250, 200, 0, 255, 64},
      {40, height_ - 1 - 30, 0, 0, 0},  // where an upside-down copy would put it
      {width_ - 1 - 40, 30, 0, 0, 0},  // a mirrored one
      {150, 120, 0, 0, 0},
  };
  bool ok = true;
  for (const auto& p : probes) {
    const unsigned char* got = windowAt(px, p.x, p.y);
    EXPECT_EQ(got[0], p.r) << p.x << "," << p.y;
    EXPECT_EQ(got[1], p.g) << p.x << "," << p.y;
    EXPECT_EQ(got[2], p.b) << p.x << "," << p.y;
    ok = ok && got[0] == p.r && got[1] == p.g && got[2] == p.b;
  }
  if (!ok) ADD_FAILURE() << "picture: " << writePng("fbo_upright_window", width_, height_, px);
}

TEST_F(FboTest, StyleSetInsideTheBufferDoesNotReachTheWindow) {
  ofBackground(9, 8, 7, 255);
  // Taken as a copy, because a reference could follow the later changes and end up compared with
  // itself.
  const ofdetail::Style before = ofdetail::renderer().style();
  ofFbo fbo;
  // Smaller than the window, so the viewport check after end() can tell the buffer's 64 from the
  // window's width.
  fbo.allocate(64, 48, GL_RGB32F, 0);
  fbo.begin(true);
  ofBackground(0, 0, 0, 255);
  ofSetColor(10, 20, 30, 40);
  ofDisableAlphaBlending();
  ofNoFill();
  fbo.end();
  const ofdetail::Style& after = ofdetail::renderer().style();
  EXPECT_EQ(after.color.r, before.color.r);
  EXPECT_EQ(after.color.a, before.color.a);
  EXPECT_EQ(after.background.r, 9);
  EXPECT_EQ(after.background.b, 7);
  EXPECT_TRUE(after.fill);
  EXPECT_EQ(after.blendMode, ofdetail::BlendMode::Alpha);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], width_) << "the window's view is back";

  // The window's next frame clears to the window's background, and a shape
  // drawn now is white and filled.
  ofdetail::rendererEndFrame();
  // No ofBackground() call follows, so this clear has to use the 9, 8, 7 set before the buffer was
  // begun. Had the buffer's style leaked, the corner would read 0 and the disc would be an outline
  // in 10, 20, 30.
  ofdetail::rendererBeginFrame(width_, height_);
  ofDrawCircle(100, 100, 10);
  const std::vector<unsigned char> px = readWindow();
  const unsigned char* bg = windowAt(px, 5, 5);
  EXPECT_EQ(bg[0], 9);
  EXPECT_EQ(bg[2], 7);
  const unsigned char* disc = windowAt(px, 100, 100);
  EXPECT_EQ(disc[0], 255);
  EXPECT_EQ(disc[1], 255);
}

TEST_F(FboTest, UnallocatedBufferDoesNothing) {
  ofBackground(0, 0, 0, 255);
  ofFbo fbo;
  fbo.begin(true);
  GLint bound = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 0);
  ofSetColor(255, 0, 0);
  ofDisableAlphaBlending();
  ofDrawCircle(60, 60, 10);  // lands in the window
  fbo.end();
  EXPECT_EQ(ofdetail::renderer().style().color.g, 0) << "end() restored no style";
  EXPECT_EQ(ofdetail::renderer().style().blendMode, ofdetail::BlendMode::Disabled);
  // Green makes stray drawing show: a painted rectangle would put 255 in the green channel at (5,
  // 5) or cover the red disc at (60, 60).
  ofSetColor(0, 255, 0);
  fbo.draw(0, 0);  // draws nothing over the window
  const std::vector<unsigned char> px = readWindow();
  EXPECT_EQ(windowAt(px, 60, 60)[0], 255);
  EXPECT_EQ(windowAt(px, 5, 5)[1], 0);
  EXPECT_FALSE(fbo.isAllocated());
}

TEST_F(FboTest, NonPositiveSizeLogsTheThreeLinesAndStaysUnallocated) {
  const int sizes[][2] = {{0, 0}, {0, 768}, {1024, 0}, {-5, 10}};
  for (const auto& s : sizes) {
    // Bind another buffer first: it must be bound again afterwards.
    ofFbo other;
    other.allocate(8, 8, GL_RGB32F, 0);
    // The bound name is then not 0, so an allocate() that merely falls back to the window's
    // framebuffer fails the check.
    other.begin(true);
    GLint before = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);

    ofFbo fbo;
    ::testing::internal::CaptureStderr();
    fbo.allocate(s[0], s[1], GL_RGB32F, 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string size = std::to_string(s[0]) + "x" + std::to_string(s[1]);
    // The third line is compared only up to FRAMEBUFFER_, which leaves the rest of it open; the
    // count of three newlines then shows that no further line follows. For {-5, 10} the second
    // line ends in -5x10.
    const std::string lead =
        "[ error ] ofFbo: width and height have to be more than 0\n"
        "[ error ] ofTexture: allocate(): ofTextureData has 0 width and/or height: " +
        size + "\n[ error ] ofFbo: FRAMEBUFFER_";
    EXPECT_EQ(err.substr(0, lead.size()), lead) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;
    EXPECT_FALSE(fbo.isAllocated()) << size;
    GLint after = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    EXPECT_EQ(after, before) << size;
    other.end();
  }
}

TEST_F(FboTest, NoFramebufferSupportLogsOnceAndStaysUnallocated) {
  ofdetail::testing::hideFramebufferSupport(true);
  ofFbo fbo;
  ::testing::internal::CaptureStderr();
  fbo.allocate(width_, height_, GL_RGB32F, 0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  // The switch outlives this ofFbo, so it is turned back here, before the checks, and the tests
  // that follow see framebuffers again.
  ofdetail::testing::hideFramebufferSupport(false);
  EXPECT_EQ(err, "[ error ] ofFbo: GL frame buffer object not supported by this graphics card\n");
  EXPECT_FALSE(fbo.isAllocated());
}

TEST_F(FboTest, CompleteBufferLogsNothing) {
  ofFbo fbo;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  fbo.allocate(width_, height_, GL_RGB32F, 0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(fbo.isAllocated());
  EXPECT_EQ(err, "");
  EXPECT_EQ(out, "");
}

// glIsFramebuffer() is the witness in both halves: it is true for a name that has been bound and
// not deleted. begin() does the binding, and the binding query gives the name.
TEST_F(FboTest, DestructorDeletesOnlyWhileTheContextLives) {
  GLint name = 0;
  {
    ofFbo fbo;
    fbo.allocate(16, 16, GL_RGB32F, 0);
    fbo.begin(true);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
    fbo.end();
  }
  EXPECT_FALSE(glIsFramebuffer(static_cast<GLuint>(name))) << "released with the context alive";

  auto kept = std::make_unique<ofFbo>();
  kept->allocate(16, 16, GL_RGB32F, 0);
  kept->begin(true);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
  kept->end();
  // Only the renderer is told; the GLFW context is still current. That is why glIsFramebuffer()
  // can be asked below whether the destructor deleted the name.
  ofdetail::rendererContextLost();
  kept.reset();  // must not touch GL: the names belong to a context that is gone
  EXPECT_TRUE(glIsFramebuffer(static_cast<GLuint>(name)));
  // Sets the renderer up again for TearDown(), which will report the context lost once more. The
  // framebuffer left behind goes when the window and its context are destroyed.
  ofdetail::rendererSetup(width_, height_);
}

}  // namespace
