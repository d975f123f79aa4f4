// Proves ofColor's hue setting lands on the particle colours channel for
// channel, with the truncations and sector table that define them.
#include <gtest/gtest.h>

#include <cmath>

#include "math/ofColor.h"

namespace {

struct HueCase {
  float hue;
  int r, g, b;
};

// The particle's colour from red at a given hue; ages/lifetimes of the two
// builds map onto these hues (share of life s gives hue s * 127 + 128).
TEST(ColorHue, RedTakesTheHueTable) {
  const HueCase cases[] = {
      {0.0f, 255, 0, 0},       {42.5f, 255, 255, 0},    {85.0f, 0, 255, 0},
      {127.5f, 0, 255, 255},   {128.0f, 0, 251, 255},   {140.7f, 0, 175, 255},
      {159.75f, 0, 61, 255},   {170.0f, 0, 0, 255},     {191.5f, 128, 0, 255},
      {212.5f, 255, 0, 255},   {223.25f, 255, 0, 190},  {242.3f, 255, 0, 76},
      {253.73f, 255, 0, 7},    {255.0f, 255, 0, 0},
  };
  for (const HueCase& c : cases) {
    ofColor color = ofColor::red;
    color.setHue(c.hue);
    EXPECT_EQ(color.r, c.r) << "hue " << c.hue;
    EXPECT_EQ(color.g, c.g) << "hue " << c.hue;
    EXPECT_EQ(color.b, c.b) << "hue " << c.hue;
    EXPECT_EQ(color.a, 255) << "hue " << c.hue;
  }
  // The named colour itself is untouched by changes to copies.
  EXPECT_EQ(ofColor::red.r, 255);
  EXPECT_EQ(ofColor::red.g, 0);
  EXPECT_EQ(ofColor::red.b, 0);
  EXPECT_EQ(ofColor::red.a, 255);
}

TEST(ColorHue, HueBeyond255WrapsIntoTheFirstSectorUntilSeven) {
  // h6 in [6, 7) repeats sector 0 with the same fraction as hue - 255.
  ofColor wrapped(10, 20, 30, 40);
  wrapped.setHsb(255.0f + 42.5f * 0.5f, 255, 255, 40);
  ofColor plain(10, 20, 30, 40);
  plain.setHsb(42.5f * 0.5f, 255, 255, 40);
  EXPECT_EQ(wrapped.r, plain.r);
  EXPECT_EQ(wrapped.g, plain.g);
  EXPECT_EQ(wrapped.b, plain.b);
}

TEST(ColorHue, HueOutsideTheSectorsKeepsTheChannels) {
  const float hues[] = {-0.5f, 297.5f, 1e30f, NAN};
  for (float hue : hues) {
    ofColor c(10, 20, 30, 40);
    c.setHsb(hue, 200, 200, 99);
    EXPECT_EQ(c.r, 10) << hue;
    EXPECT_EQ(c.g, 20) << hue;
    EXPECT_EQ(c.b, 30) << hue;
    EXPECT_EQ(c.a, 99) << "alpha is set in every case, hue " << hue;
  }
}

TEST(ColorHsb, GreyAndBlackShortcutsAndClamping) {
  ofColor c;
  c.setHsb(100, 0, 100.9f, 255);  // no saturation: brightness, truncated
  EXPECT_EQ(c.r, 100);
  EXPECT_EQ(c.g, 100);
  EXPECT_EQ(c.b, 100);
  c.setHsb(100, 255, 0, 255);  // no brightness: black whatever the hue
  EXPECT_EQ(c.r, 0);
  EXPECT_EQ(c.g, 0);
  EXPECT_EQ(c.b, 0);
  c.setHsb(0, 1000, 1000, 255);  // clamped to 255 each: pure red
  EXPECT_EQ(c.r, 255);
  EXPECT_EQ(c.g, 0);
  EXPECT_EQ(c.b, 0);
}

TEST(ColorHsb, GetHsbOfRedAndGreys) {
  float h = -1, s = -1, b = -1;
  ofColor::red.getHsb(h, s, b);
  EXPECT_EQ(h, 0.0f);
  EXPECT_EQ(s, 255.0f);
  EXPECT_EQ(b, 255.0f);

  ofColor(100, 100, 100).getHsb(h, s, b);
  EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(b, 100.0f);

  // (max - min) * 255 / max, as floats.
  ofColor(0, 51, 204).getHsb(h, s, b);
  EXPECT_EQ(s, 204.0f * 255.0f / 204.0f);
  EXPECT_EQ(b, 204.0f);
}

TEST(ColorHsb, SetHueKeepsSaturationBrightnessAndAlpha) {
  ofColor c(0, 51, 204, 77);  // saturation 255, brightness 204
  c.setHue(0);
  EXPECT_EQ(c.r, 204);
  EXPECT_EQ(c.g, 0);
  EXPECT_EQ(c.b, 0);
  EXPECT_EQ(c.a, 77);
}

TEST(ColorChannels, OutOfRangeInputsArePinned) {
  const ofColor c(-3.0f, 300.0f, NAN, 254.9f);
  EXPECT_EQ(c.r, 0);
  EXPECT_EQ(c.g, 255);
  EXPECT_EQ(c.b, 0);
  EXPECT_EQ(c.a, 254);
}

}  // namespace
