// Proves the shape batch's merge, drop and command rules without GL: runs of
// concentric discs collapse to their largest, and only triangles that reach
// no pixel centre are left out.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "graphics/batch.h"

namespace {

using ofdetail::BatchVertex;
using ofdetail::DrawState;
using ofdetail::Primitive;
using ofdetail::ShapeBatch;

// The first flag turns blending on, the second fills shapes; with it off they come out as lines.
constexpr DrawState kOpaque{false, true};
constexpr DrawState kBlended{true, true};
constexpr DrawState kOutline{false, false};

// Every test gets a fresh batch with opaque filling on a 1024 by 768 target. The last argument of
// setTarget says that coordinates are pixels, which the coverage rules depend on.
class Batch : public ::testing::Test {
 protected:
  void SetUp() override {
    batch.setTarget(1024, 768, true);
    batch.setState(kOpaque);
    batch.setColor(0, 251 / 255.0f, 1, 1);
  }
  // Largest distance of an emitted vertex from (x, y).
  float reach(float x, float y) const {
    // Gives 0 for a batch without vertices, so a check for a positive reach also fails when
    // nothing was emitted.
    float r = 0;
    for (const BatchVertex& v : batch.vertices()) r = std::fmax(r, std::hypot(v.x - x, v.y - y));
    return r;
  }
  ShapeBatch batch;
};

TEST_F(Batch, ConcentricRunOfOneColourEmitsOnlyItsLargestDisc) {
  const float radii[] = {1.0f, 4.0f, 2.0f, 0.0f, 3.5f};  // largest in the middle
  for (float r : radii) batch.addCircle(500.3f, 300.7f, 0, r, 20);
  // An opaque circle is held back, since a larger one at the same centre may follow; finish()
  // closes the run and emits it.
  EXPECT_TRUE(batch.empty()) << "the run is still open";
  batch.finish();
  EXPECT_EQ(batch.counters().shapes, 5u);
  EXPECT_EQ(batch.counters().droppedShapes, 4u);
  // One 20-gon's fan; slivers reaching no pixel centre may be left out.
  EXPECT_EQ(batch.counters().triangles + batch.counters().droppedTriangles, 18u);
  EXPECT_LE(batch.vertices().size(), 20u);
  EXPECT_NEAR(reach(500.3f, 300.7f), 4.0f, 1e-4f);
  ASSERT_EQ(batch.commands().size(), 1u);
  EXPECT_FALSE(batch.commands()[0].blend);
}

// Puts one change between two otherwise equal circles. Both must survive, which makes 2 * 18 = 36
// triangles; the rectangle case adds its own, hence the lower bound.
TEST_F(Batch, RunEndsOnAnyDifference) {
  struct Change {
    const char* what;
    void (*apply)(ShapeBatch&, float& x);
  };
  // The lambdas capture nothing, so they convert to plain function pointers. Only the centre case
  // writes to x, which the second circle then uses.
  const Change changes[] = {
      {"colour", [](ShapeBatch& b, float&) { b.setColor(1, 0, 0, 1); }},
      {"centre", [](ShapeBatch&, float& x) { x += 0.25f; }},
      {"blending", [](ShapeBatch& b, float&) { b.setState(kBlended); }},
      {"a rectangle between", [](ShapeBatch& b, float&) { b.addRect(0, 0, 0, 1, 1); }},
  };
  for (const Change& c : changes) {
    ShapeBatch b;
    b.setTarget(1024, 768, true);
    b.setState(kOpaque);
    float x = 200;
    b.addCircle(x, 100, 0, 5, 20);
    c.apply(b, x);
    b.addCircle(x, 100, 0, 5, 20);
    b.finish();
    EXPECT_EQ(b.counters().droppedShapes, 0u) << c.what;
    EXPECT_GE(b.counters().triangles + b.counters().droppedTriangles, 36u) << c.what;
  }
}

// Blended layers add up, so leaving one out would change the picture. The seven circles are three
// blended, two of negative radius and two of NaN radius, each a fan of 18 triangles.
TEST_F(Batch, BlendedOrNegativeOrNaNCirclesNeverMerge) {
  batch.setState(kBlended);
  for (int i = 0; i < 3; i++) batch.addCircle(100, 100, 0, 6, 20);
  batch.setState(kOpaque);
  batch.addCircle(300, 100, 0, -6, 20);
  batch.addCircle(300, 100, 0, -6, 20);
  batch.addCircle(500, 100, 0, NAN, 20);
  batch.addCircle(500, 100, 0, NAN, 20);
  batch.finish();
  EXPECT_EQ(batch.counters().droppedShapes, 0u);
  EXPECT_EQ(batch.counters().triangles + batch.counters().droppedTriangles, 7u * 18u);
}

// The run is still open when the state changes, so it has to be emitted before the new state takes
// hold. Otherwise the first circle would be drawn blended.
TEST_F(Batch, StateChangeDrawsThePendingRunWithTheOldState) {
  batch.addCircle(100, 100, 0, 5, 20);
  batch.setState(kBlended);
  batch.addCircle(100, 100, 0, 5, 20);
  batch.finish();
  ASSERT_EQ(batch.commands().size(), 2u);
  EXPECT_FALSE(batch.commands()[0].blend);
  EXPECT_TRUE(batch.commands()[1].blend);
}

// Pixel centres lie at half coordinates, the last at 1023.5 and 767.5. A disc at x 1024.4 with
// radius 0.3 reaches only 1024.1, and one at (10, 10) is about 0.71 from its nearest centres.
// Radius 0 is dropped even on a centre, as it has no area.
TEST_F(Batch, ShapesReachingNoPixelCentreAreDropped) {
  struct Case {
    const char* what;
    float x, y, r;
  };
  const Case cases[] = {
      {"radius 0", 512.5f, 384.5f, 0},
      {"left of the target", -20, 300, 10},
      {"below the target", 500, 790, 10},
      {"beyond the right edge by less than half a pixel", 1024.4f, 300, 0.3f},
      {"between four pixel centres", 10.0f, 10.0f, 0.3f},
  };
  for (const Case& c : cases) {
    ShapeBatch b;
    b.setTarget(1024, 768, true);
    b.setState(kBlended);  // no run merging: each circle stands alone
    b.addCircle(c.x, c.y, 0, c.r, 20);
    b.finish();
    EXPECT_EQ(b.counters().droppedShapes, 1u) << c.what;
    EXPECT_TRUE(b.vertices().empty()) << c.what;
    EXPECT_TRUE(b.empty()) << c.what;
  }
}

// Dropping must err on the side of keeping. Radius 0.45 at x 10 stops 0.05 short of the centres at
// 9.5 and 10.5, yet the disc stays. NaN makes every ordered comparison false, so the coverage test
// must not take a failed comparison as proof that a disc is outside.
TEST_F(Batch, ShapesThatMayReachAPixelCentreAreKept) {
  struct Case {
    const char* what;
    float x, y, r;
  };
  const Case cases[] = {
      {"tiny disc on a pixel centre", 10.5f, 10.5f, 0.01f},
      {"just inside the slack of a centre", 10.0f, 10.5f, 0.45f},
      {"straddling the left edge", -5, 300, 6},
      {"NaN centre, left to GL", NAN, 300, 6},
      {"infinite radius, left to GL", 300, 300, INFINITY},
  };
  for (const Case& c : cases) {
    ShapeBatch b;
    b.setTarget(1024, 768, true);
    b.setState(kBlended);
    b.addCircle(c.x, c.y, 0, c.r, 20);
    b.finish();
    EXPECT_EQ(b.counters().droppedShapes, 0u) << c.what;
    EXPECT_FALSE(b.empty()) << c.what;
  }
}

// An off-target disc and a point disc both stay whole here: 2 * 18 = 36 triangles, with none left
// out singly either.
TEST_F(Batch, WithoutPixelCoordinatesNothingIsDroppedForCoverage) {
  batch.setTarget(1024, 768, false);
  batch.setState(kBlended);
  batch.addCircle(-500, -500, 0, 3, 20);
  batch.addCircle(10, 10, 0, 0, 20);
  batch.finish();
  EXPECT_EQ(batch.counters().droppedShapes, 0u);
  EXPECT_EQ(batch.counters().triangles, 36u);
}

// The circle gives 20 segments and the rectangle 4, so 24 lines with two indices each make 48.
// Equal state puts both shapes in one command.
TEST_F(Batch, OutlinesAreLinesAndNeverDropped) {
  batch.setState(kOutline);
  batch.addCircle(-500, -500, 0, 0, 20);
  batch.addRect(10, 10, 0, 5, 5);
  batch.finish();
  EXPECT_EQ(batch.counters().droppedShapes, 0u);
  EXPECT_EQ(batch.counters().lines, 24u);
  ASSERT_EQ(batch.commands().size(), 1u);
  EXPECT_EQ(batch.commands()[0].primitive, Primitive::Lines);
  EXPECT_EQ(batch.commands()[0].indexCount, 48u);
}

// Every pixel centre inside the polygon (closed, exact test on its outline)
// must lie in some emitted triangle: whatever the batch leaves out covers
// nothing GL would have filled.
TEST_F(Batch, DroppedTrianglesContainNoPixelCentre) {
  // The fixed seed repeats the same discs on each run. Positions overlap the 36 by 36 target's
  // edges, so clipped discs are covered too.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-4, 40), rad(0, 3.5f);
  const ofdetail::CircleTable& t = ofdetail::circleTable(20);
  std::uint64_t dropped = 0;
  // Takes either winding: the three edge products must share a sign. Zero counts as inside, so a
  // centre on an edge shared by two triangles is not reported as lost.
  auto inClosedTriangle = [](double sx, double sy, const BatchVertex& a, const BatchVertex& b,
                             const BatchVertex& c) {
    const double e0 = (double(b.x) - a.x) * (sy - a.y) - (double(b.y) - a.y) * (sx - a.x);
    const double e1 = (double(c.x) - b.x) * (sy - b.y) - (double(c.y) - b.y) * (sx - b.x);
    const double e2 = (double(a.x) - c.x) * (sy - c.y) - (double(a.y) - c.y) * (sx - c.x);
    return (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
  };
  for (int n = 0; n < 3000; n++) {
    ShapeBatch b;
    b.setTarget(36, 36, true);
    b.setState(kBlended);
    const float x = pos(rng), y = pos(rng);
    // Many on or near half pixels, where coverage is decided by a hair.
    const float cx = (n % 3 == 0) ? std::round(x * 2) / 2 : x;
    // Snaps to the nearest half, so 10.3 becomes 10.5. The divisors 3, 5 and 7 share no factor, so
    // all combinations of snapped and free values occur.
    const float cy = (n % 5 == 0) ? std::round(y * 2) / 2 : y;
    const float r = (n % 7 == 0) ? std::round(rad(rng) * 4) / 4 : rad(rng);
    b.addCircle(cx, cy, 0, r, 20);
    b.finish();
    // A disc dropped whole counts as its 18 triangles.
    dropped += b.counters().droppedTriangles + 18 * b.counters().droppedShapes;

    double px[20], py[20];
    for (int i = 0; i < 20; i++) {
      px[i] = ofdetail::circleVertexX(t, cx, r, i);
      py[i] = ofdetail::circleVertexY(t, cy, r, i);
    }
    const auto& v = b.vertices();
    const auto& idx = b.indices();
    for (int j = 0; j < 36; j++) {
      for (int k = 0; k < 36; k++) {
        const double sx = k + 0.5, sy = j + 0.5;
        // Inside this loop pos is a flag that hides the distribution of the same name.
        bool pos = true, neg = true;
        for (int i = 0; i < 20; i++) {
          const int q = (i + 1) % 20;
          const double e = (px[q] - px[i]) * (sy - py[i]) - (py[q] - py[i]) * (sx - px[i]);
          pos = pos && e >= 0;
          neg = neg && e <= 0;
        }
        // With r 0 every edge product is 0 and both flags stay true, so without the radius check
        // every pixel would be demanded.
        if (!(pos || neg) || r == 0) continue;  // outside (a point disc covers nothing)
        bool covered = false;
        // Adding to i rather than subtracting from size() keeps an empty index list from wrapping
        // round.
        for (size_t i = 0; i + 2 < idx.size() && !covered; i += 3) {
          covered = inClosedTriangle(sx, sy, v[idx[i]], v[idx[i + 1]], v[idx[i + 2]]);
        }
        EXPECT_TRUE(covered) << "disc " << n << " at " << cx << "," << cy << " r " << r
                             << " loses pixel " << k << "," << j;
      }
    }
  }
  // Without this the test would also pass for a batch that never drops anything.
  EXPECT_GT(dropped, 0u) << "the scene should exercise dropping at all";
}

// The ten circles share one command despite ten colours. The two blended rectangles stay apart
// because the circles come between them and draw order must hold.
TEST_F(Batch, CommandsMergeByStateNotByColour) {
  batch.setState(kBlended);
  batch.addRect(0, 0, 0, 1024, 768);
  batch.setState(kOpaque);
  for (int i = 0; i < 10; i++) {
    batch.setColor(i / 10.0f, 0, 1, 1);
    batch.addCircle(50.0f * static_cast<float>(i) + 20, 100, 0, 8, 20);
  }
  batch.setState(kBlended);
  batch.addRect(0, 0, 0, 10, 10);
  batch.finish();
  ASSERT_EQ(batch.commands().size(), 3u);
  // Taking the rectangles' four triangles from the total leaves the circles', at three indices
  // each.
  EXPECT_EQ(batch.counters().commands, 3u);
  // Both rectangles cover pixels with both their triangles.
  EXPECT_EQ(batch.commands()[1].indexCount, 3u * (batch.counters().triangles - 4u));
  // Per-vertex colour carries each circle's own colour.
  EXPECT_FLOAT_EQ(batch.vertices()[4].r, 0.0f);
  // The last vertex belongs to the closing rectangle, which takes the colour still set from i = 9.
  EXPECT_FLOAT_EQ(batch.vertices().back().r, 0.9f);
}

// The flush count is read after clear(), so clearing empties the geometry but keeps the counters.
TEST_F(Batch, ClearCountsAFlushOnlyWhenSomethingWasThere) {
  batch.finish();
  batch.clear();
  EXPECT_EQ(batch.counters().flushes, 0u);
  batch.addCircle(10, 10, 0, 3, 20);
  batch.finish();
  batch.clear();
  EXPECT_EQ(batch.counters().flushes, 1u);
  EXPECT_TRUE(batch.empty());
  EXPECT_TRUE(batch.vertices().empty());
}

// Blending matters here: equal opaque circles would stay one open run and add no vertices. The
// call limit ends the loop if the batch never asks.
TEST_F(Batch, AsksToBeDrawnBeforeMemoryRunsAway) {
  batch.setState(kBlended);
  int calls = 0;
  while (!batch.wantsFlush() && calls < 100000) {
    batch.addCircle(100, 100, 0, 30, 20);
    calls++;
  }
  EXPECT_TRUE(batch.wantsFlush());
  EXPECT_GE(batch.vertices().size(), ofdetail::kFlushVertexCount);
  // One circle adds at most 20 vertices, so asking after each one overshoots the threshold by 19
  // at most.
  EXPECT_LT(batch.vertices().size(), ofdetail::kFlushVertexCount + 20);
}

// Compares exactly: angles and trigonometry run in double and are rounded to float once, so a
// table built with float trigonometry could differ in the last bit.
TEST(CircleTableTest, DirectionsEvery18DegreesThroughDoubleTrig) {
  const ofdetail::CircleTable& t = ofdetail::circleTable(20);
  ASSERT_EQ(t.resolution, 20);
  for (int i = 0; i < 20; i++) {
    const double rad = (18.0 * i) * 0.017453292519943295;
    EXPECT_EQ(t.cosines[i], static_cast<float>(std::cos(rad))) << i;
    EXPECT_EQ(t.sines[i], static_cast<float>(std::sin(rad))) << i;
  }
  // Vertex 0 points along +x: 100 + 2 * 1 = 102.
  EXPECT_EQ(ofdetail::circleVertexX(t, 100, 2, 0), 102.0f);
}

}  // namespace
