// Proves ofRandom's fixed formula and one-draw-per-call contract, and the
// edge rules of ofMap, ofClamp and ofInRange.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "math/detail.h"
#include "math/ofMath.h"

namespace {

TEST(Random, EachCallTakesExactlyOneDraw) {
  // Whatever the range (a zero one included), the k-th result comes from the
  // k-th rand() of the sequence.
  const float ranges[][2] = {{0, 10}, {5, 5}, {800, 0}, {0, 0}, {0, 6.2831855f}, {-3, 4}};
  const int kCalls = 60;
  srand(1234);
  std::vector<float> got;
  for (int i = 0; i < kCalls; i++) got.push_back(ofRandom(ranges[i % 6][0], ranges[i % 6][1]));
  srand(1234);
  for (int i = 0; i < kCalls; i++) {
    const double r = rand();
    const float a = ranges[i % 6][0], b = ranges[i % 6][1];
    const double lo = std::fmin(a, b), hi = std::fmax(a, b);
    const double ideal = lo + r / 2147483648.0 * (hi - lo);
    EXPECT_NEAR(got[i], ideal, 1e-5 * (1 + std::fabs(hi))) << "call " << i;
  }
}

TEST(Random, SwappedOperandsGiveTheSameValue) {
  for (unsigned seed = 1; seed < 200; seed++) {
    srand(seed);
    const float ab = ofRandom(2.5f, 9.0f);
    srand(seed);
    const float ba = ofRandom(9.0f, 2.5f);
    EXPECT_EQ(ab, ba) << "seed " << seed;
  }
}

TEST(Random, StaysInsideTheRange) {
  const float ranges[][2] = {{0, 1}, {0, 800}, {800, 0}, {3, 7}, {-5, 5}, {0, 6.2831855f}};
  srand(99);
  for (const auto& r : ranges) {
    const float lo = std::fmin(r[0], r[1]), hi = std::fmax(r[0], r[1]);
    for (int i = 0; i < 20000; i++) {
      const float v = ofRandom(r[0], r[1]);
      ASSERT_GE(v, lo);
      ASSERT_LT(v, hi);
    }
  }
}

TEST(Random, FormulaAtTheExtremeDraws) {
  const int kTop = 2147483647;  // becomes 2^31 in float
  struct Case {
    int draw;
    float a, b, expected;
  };
  const Case cases[] = {
      {kTop, 0, 1, 1.0f - 0x1p-23f},  // the top draw stays below hi
      {0, 0, 1, 0},
      {0, 3, 7, 3},  // (0 + 3) * (1 - 2^-23) is below lo: lo itself
      {kTop, 0, 0, 0},
      {12345, 5, 5, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ofdetail::randomFromDraw(c.draw, c.a, c.b), c.expected)
        << c.draw << " " << c.a << " " << c.b;
  }
  EXPECT_LT(ofdetail::randomFromDraw(kTop, 0, 800), 800.0f);
  EXPECT_LT(ofdetail::randomFromDraw(kTop, 0, 6.2831855f), 6.2831855f);
}

TEST(Map, NarrowInputRangeGivesOutputMin) {
  EXPECT_EQ(ofMap(5, 1, 1, 10, 20), 10.0f);
  EXPECT_EQ(ofMap(5, 1, 1 + FLT_EPSILON / 2, 10, 20), 10.0f);
  EXPECT_EQ(ofMap(5, 1e-8f, 0, 10, 20, true), 10.0f);
  // A width of exactly epsilon is wide enough to map.
  EXPECT_NE(ofMap(1 + FLT_EPSILON, 1, 1 + FLT_EPSILON, 10, 20), 10.0f);
}

TEST(Map, LinearInTheWrittenOrderAndClampsOnRequest) {
  // The particle hue: (age / lifetime) * 127 + 128.
  EXPECT_EQ(ofMap(1.0f, 0, 2.0f, 128, 255), 191.5f);
  EXPECT_EQ(ofMap(0.1f, 0, 0.5f, 128, 255), (0.1f / 0.5f) * 127.0f + 128.0f);
  EXPECT_EQ(ofMap(3.0f, 0, 2.0f, 128, 255), 318.5f);  // not clamped by default
  EXPECT_EQ(ofMap(3.0f, 0, 2.0f, 128, 255, true), 255.0f);
  EXPECT_EQ(ofMap(-1.0f, 0, 2.0f, 128, 255, true), 128.0f);
  EXPECT_EQ(ofMap(3.0f, 0, 2.0f, 255, 128, true), 128.0f);  // reversed output range
}

TEST(Clamp, LowerTestedFirstThenUpperNaNPasses) {
  struct Case {
    float v, lo, hi, expected;
  };
  const Case cases[] = {
      {-0.5f, 0, 0.1f, 0},   {0.2f, 0, 0.1f, 0.1f}, {0.05f, 0, 0.1f, 0.05f},
      {0, 0, 0.1f, 0},       {0.1f, 0, 0.1f, 0.1f}, {5, 10, 0, 10},  // lower wins
  };
  for (const Case& c : cases) EXPECT_EQ(ofClamp(c.v, c.lo, c.hi), c.expected) << c.v;
  EXPECT_TRUE(std::isnan(ofClamp(NAN, 0, 0.1f)));
}

TEST(InRange, BothEndsIncludedNaNExcluded) {
  struct Case {
    float v, lo, hi;
    bool in;
  };
  const Case cases[] = {
      {0, 0, 800, true},      {800, 0, 800, true},     {400, 0, 800, true},
      {800.0001f, 0, 800, false}, {-0.0f, 0, 800, true}, {-1e-30f, 0, 800, false},
      {NAN, 0, 800, false},   {5, NAN, 800, false},    {INFINITY, 0, INFINITY, true},
  };
  for (const Case& c : cases) EXPECT_EQ(ofInRange(c.v, c.lo, c.hi), c.in) << c.v;
}

}  // namespace
