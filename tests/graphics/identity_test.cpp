// Proves the batched drawing path gives the very same float picture as one GL
// draw per shape call, for trail frames full of concentric particles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "gl_fixture.h"
#include "graphics/renderer.h"
#include "graphics/testing.h"
#include "ofMain.h"

namespace {

struct SceneParticle {
  ofVec3f position;
  ofColor color;
  float radii[64];
};

// Particles like the program's: around the centre within 800 px (many off the
// buffer), 64 concentric radii each with zeros, runs of equal values, tiny and
// large discs, centres on pixel centres and edges, hues of a particle's life.
std::vector<SceneParticle> makeScene(int count, int width, int height, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> unit(0, 1);
  std::vector<SceneParticle> scene(count);
  for (int n = 0; n < count; n++) {
    SceneParticle& p = scene[n];
    const float d = 800 * unit(rng), a = 6.2831855f * unit(rng);
    float x = width / 2 + cosf(a) * d, y = height / 2 + sinf(a) * d;
    if (n % 9 == 0) x = std::floor(x) + 0.5f;
    if (n % 11 == 0) y = std::floor(y);
    p.position = ofVec3f(x, y, 0);
    p.color = ofColor::red;
    p.color.setHue(128 + 127 * unit(rng));
    const float scale = (n % 13 == 0) ? 30.0f : (n % 3 == 0 ? 1.5f : 5.0f);
    for (int i = 0; i < 64; i++) {
      const float u = unit(rng);
      float r = u < 0.3f ? 0.0f : scale * unit(rng);
      if (i > 0 && u > 0.9f) r = p.radii[i - 1];  // repeats
      if (n % 7 == 0) r = std::round(r * 4) / 4;  // quarter pixels
      p.radii[i] = r;
    }
  }
  return scene;
}

// One frame as the program draws it, plus blended discs and rectangles so the
// dropping is also exercised where nothing merges.
void drawFrame(ofFbo& fbo, const std::vector<SceneParticle>& scene, int width, int height) {
  fbo.begin(true);
  ofEnableAlphaBlending();
  ofSetColor(0, 0, 0, 25);
  ofFill();
  ofRect(0, 0, static_cast<float>(width), static_cast<float>(height));
  ofDisableAlphaBlending();
  ofFill();
  for (const SceneParticle& p : scene) {
    ofSetColor(p.color);
    for (float r : p.radii) ofDrawCircle(p.position, r / 2.0f);
  }
  ofEnableAlphaBlending();
  for (size_t i = 0; i < scene.size(); i += 10) {
    const SceneParticle& p = scene[i];
    ofSetColor(p.color.r, p.color.g, p.color.b, 100);
    ofDrawCircle(p.position.x + 3.25f, p.position.y, p.radii[5]);
    ofDrawCircle(p.position.x + 3.25f, p.position.y, p.radii[5]);
    if (i % 50 == 0) ofRect(p.position.x, p.position.y, 2.5f, 0.75f);
  }
  ofDisableAlphaBlending();
  fbo.end();
}

class DrawingPaths : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    openWindow(1024, 768);
  }

  std::vector<float> render(bool plain, const std::vector<SceneParticle>& scene, int frames) {
    ofdetail::testing::setPlainPath(plain);
    ofFbo fbo;
    fbo.allocate(width_, height_, GL_RGB32F, 0);
    EXPECT_TRUE(fbo.isAllocated());
    fbo.begin(true);
    ofBackground(0, 0, 0, 255);
    fbo.end();
    for (int f = 0; f < frames; f++) {
      ofdetail::rendererBeginFrame(width_, height_);
      drawFrame(fbo, scene, width_, height_);
      ofdetail::rendererEndFrame();
    }
    fbo.begin(true);
    std::vector<float> px = readFloats(width_, height_);
    fbo.end();
    ofdetail::testing::setPlainPath(false);
    return px;
  }
};

TEST_F(DrawingPaths, BatchedPictureIsByteIdenticalToOneDrawPerCall) {
  const std::vector<SceneParticle> scene = makeScene(2500, width_, height_, 2024);
  ofdetail::testing::resetBatchCounters();
  const std::vector<float> batched = render(false, scene, 3);
  const ofdetail::BatchCounters counters = ofdetail::testing::batchCounters();
  const std::vector<float> plain = render(true, scene, 3);

  ASSERT_EQ(batched.size(), plain.size());
  size_t differing = 0, firstDiff = 0;
  for (size_t i = 0; i < plain.size(); i++) {
    if (std::memcmp(&plain[i], &batched[i], sizeof(float)) != 0) {
      if (differing++ == 0) firstDiff = i;
    }
  }
  if (differing > 0) {
    const size_t pixel = firstDiff / 3;
    std::vector<float> diff(plain.size());
    for (size_t i = 0; i < plain.size(); i++) diff[i] = plain[i] != batched[i] ? 1.0f : 0.0f;
    ADD_FAILURE() << differing << " channels differ; first at x " << pixel % width_
                  << ", y from top " << height_ - 1 - static_cast<int>(pixel / width_) << ": plain "
                  << plain[firstDiff] << " batched " << batched[firstDiff] << "\npictures: "
                  << writePng("identity_plain", width_, height_, plain) << " "
                  << writePng("identity_batched", width_, height_, batched) << " "
                  << writePng("identity_diff", width_, height_, diff);
  }

  // The scene must actually have exercised the dropping and merging.
  const std::uint64_t calls = 3ull * (2500 * 64 + 2 * 250 + 50 + 1);
  EXPECT_EQ(counters.shapes, calls);
  EXPECT_GT(counters.droppedShapes, calls * 9 / 10);
  EXPECT_GT(counters.droppedTriangles, 0u);
  // Two state changes a frame, and one flush per full batch of vertices.
  EXPECT_LE(counters.flushes, 3u * 2 + 2 + counters.vertices / ofdetail::kFlushVertexCount);

  // And it is not a blank picture.
  size_t lit = 0;
  for (float v : plain) lit += v > 0;
  EXPECT_GT(lit, plain.size() / 100);
}

// Where the trail buffer cannot be made, the particles are drawn straight into
// the window, which has four samples a pixel: samples off the pixel centres
// must not lose the shapes that cover no centre.
TEST_F(DrawingPaths, BatchedPictureInAMultisampledWindowIsByteIdenticalToOneDrawPerCall) {
  openWindow(640, 480, 4);
  if (HasFatalFailure()) return;
  GLint samples = 0;
  glGetIntegerv(GL_SAMPLES, &samples);
  ASSERT_EQ(samples, 4) << "the driver gave no multisampled window";
  const std::vector<SceneParticle> scene = makeScene(1500, width_, height_, 7);
  auto render = [&](bool plain) {
    ofdetail::testing::setPlainPath(plain);
    ofdetail::rendererBeginFrame(width_, height_);
    ofDisableAlphaBlending();
    ofFill();
    for (const SceneParticle& p : scene) {
      ofSetColor(p.color);
      for (float r : p.radii) ofDrawCircle(p.position, r / 2.0f);
    }
    std::vector<unsigned char> px = readWindow();
    ofdetail::testing::setPlainPath(false);
    return px;
  };
  const std::vector<unsigned char> batched = render(false);
  const std::vector<unsigned char> plain = render(true);
  ASSERT_EQ(batched.size(), plain.size());
  size_t differing = 0, partial = 0;
  for (size_t i = 0; i < plain.size(); i++) {
    differing += plain[i] != batched[i];
    partial += plain[i] > 0 && plain[i] < 255;
  }
  EXPECT_EQ(differing, 0u) << "pictures: " << writePng("identity_ms_plain", width_, height_, plain)
                           << " " << writePng("identity_ms_batched", width_, height_, batched);
  // Multisampling really was at work: some pixels are partly covered.
  EXPECT_GT(partial, 1000u);
}

}  // namespace
