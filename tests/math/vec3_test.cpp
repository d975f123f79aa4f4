// Proves ofVec3f's length, normalize and rotate keep the single-precision
// recipes the particle motion is defined by.
#include <gtest/gtest.h>

#include <cmath>

#include "math/ofVec3f.h"

namespace {

TEST(Vec3Rotate, ZTurnUsesDoubleCosSinRoundedToFloat) {
  // One frame of the particles' turn: 500 degrees/s at 1/60 s.
  const float theta = 500.0f * (1 / 60.0f);
  const double radians = static_cast<double>(theta) * 0.017453292519943295;
  const float c = static_cast<float>(std::cos(radians));
  const float s = static_cast<float>(std::sin(radians));
  const ofVec3f starts[] = {{1, 0, 0}, {123.456f, -78.9f, 0}, {-0.001f, 3e5f, 2}, {0, 0, 5}};
  for (const ofVec3f& v0 : starts) {
    ofVec3f v = v0;
    v.rotate(0, 0, theta);
    const float px = c * v0.x;
    const float py = s * v0.y;
    EXPECT_EQ(v.x, px - py);
    EXPECT_EQ(v.y, s * v0.x + c * v0.y);
    EXPECT_EQ(v.z, v0.z);
  }
}

TEST(Vec3Rotate, GeneralEulerTurnsAboutEachAxis) {
  struct Case {
    float ax, ay, az;
    ofVec3f from, to;
  };
  const Case cases[] = {
      {90, 0, 0, {0, 1, 0}, {0, 0, 1}},   // about x: y to z
      {0, 90, 0, {0, 0, 1}, {1, 0, 0}},   // about y: z to x
      {0, 0, 90, {1, 0, 0}, {0, 1, 0}},   // about z: x to y
      {90, 0, 90, {0, 1, 0}, {0, 0, 1}},  // x first, then z leaves +z alone
      {360, 360, 0, {1, 2, 3}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    ofVec3f v = c.from;
    v.rotate(c.ax, c.ay, c.az);
    EXPECT_NEAR(v.x, c.to.x, 1e-5f) << c.ax << " " << c.ay << " " << c.az;
    EXPECT_NEAR(v.y, c.to.y, 1e-5f) << c.ax << " " << c.ay << " " << c.az;
    EXPECT_NEAR(v.z, c.to.z, 1e-5f) << c.ax << " " << c.ay << " " << c.az;
  }
}

TEST(Vec3Length, SumsXYFirstThenZ) {
  // Find a vector for which the other grouping rounds differently, then
  // check length() follows (x*x + y*y) + z*z on it.
  bool found = false;
  for (int i = 1; i < 5000 && !found; i++) {
    const float x = 1.0f, y = 1.0e-4f * static_cast<float>(i) / 997.0f, z = 3.7e-4f - y;
    const float xyFirst = sqrtf((x * x + y * y) + z * z);
    const float yzFirst = sqrtf(x * x + (y * y + z * z));
    if (xyFirst == yzFirst) continue;
    found = true;
    EXPECT_EQ(ofVec3f(x, y, z).length(), xyFirst);
  }
  ASSERT_TRUE(found) << "no distinguishing vector in the search range";
}

TEST(Vec3Normalize, ZeroStaysZero) {
  ofVec3f v(0, 0, 0);
  v.normalize();
  EXPECT_EQ(v, ofVec3f(0, 0, 0));
  EXPECT_FALSE(std::signbit(v.x) || std::signbit(v.y) || std::signbit(v.z));
}

TEST(Vec3Normalize, DividesRatherThanMultipliesByTheReciprocal) {
  bool found = false;
  for (int i = 1; i < 5000 && !found; i++) {
    const float x = static_cast<float>(i) * 0.731f, y = static_cast<float>(i % 97) - 40.0f;
    const float l = ofVec3f(x, y, 0).length();
    const float inv = 1.0f / l;
    if (x / l == x * inv && y / l == y * inv) continue;
    found = true;
    ofVec3f v(x, y, 0);
    v.normalize();
    EXPECT_EQ(v.x, x / l);
    EXPECT_EQ(v.y, y / l);
  }
  ASSERT_TRUE(found);
}

}  // namespace
