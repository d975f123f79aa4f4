// Proves the frame update: the clamped time step from the clock, the stable
// removal of the dead, births from the accumulator, and the population and
// held-spectrum memory that settle at the birth rate times the lifetime.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <iterator>
#include <memory>

#include "allocation_counter.h"
#include "fixture.h"

namespace {

class FrameUpdateTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    app = std::make_unique<ofApp>();  // value-initialised, as main makes it
    app->birthRate = 2500;
    app->birthAccumulator = 0;
    app->previousTime = 0;
    ofdetail::testing::setElapsedTime(0);
  }

  // One update whose clock difference is exactly `step` seconds.
  size_t updateBy(float step) {
    app->previousTime = 0;
    ofdetail::testing::setElapsedTime(step);
    const size_t before = app->particles.size();
    app->update();
    return app->particles.size() - before;
  }

  std::unique_ptr<ofApp> app;
};

}  // namespace

TEST_F(FrameUpdateTest, StepsOfOneSixtiethBear41And42InTurn) {
  std::vector<size_t> births;
  for (int i = 0; i < 6; i++) births.push_back(updateBy(1.0f / 60));
  EXPECT_EQ(births, (std::vector<size_t>{41, 42, 42, 41, 42, 42}));
  EXPECT_GE(app->birthAccumulator, 0.0f);
  EXPECT_LT(app->birthAccumulator, 1.0f);
}

TEST_F(FrameUpdateTest, AccumulatorReachingExactlyOneBearsOne) {
  const float step = 1.0f / 4096;  // 2500 * 2^-12 = 0.6103515625, exact
  app->birthAccumulator = 1.0f - step * 2500;
  EXPECT_EQ(updateBy(step), 1u);
  EXPECT_EQ(app->birthAccumulator, 0.0f);
}

TEST_F(FrameUpdateTest, TimeStepIsClampedAndPreviousTimeTakesTheReading) {
  struct Case { float previous, now, births; } cases[] = {
      {10.0f, 15.0f, 250},  // a stall: the step is capped at 0.1 s
      {10.0f, 9.0f, 0},     // the clock compares below: the step is 0
      {10.0f, 10.0f, 0},    // no time passed
  };
  for (const Case& c : cases) {
    app->particles.clear();
    app->birthAccumulator = 0;
    app->previousTime = c.previous;
    ofdetail::testing::setElapsedTime(c.now);
    app->update();
    EXPECT_EQ(app->particles.size(), c.births) << c.previous << " -> " << c.now;
    EXPECT_EQ(app->previousTime, c.now);
    const float expectedAge = c.births > 0 ? 0.1f : 0.0f;
    for (const Particle& p : app->particles) ASSERT_EQ(p.age, expectedAge);
  }
}

TEST_F(FrameUpdateTest, NewbornsAreAdvancedByTheStepThatBoreThem) {
  updateBy(0.02f);
  ASSERT_EQ(app->particles.size(), 50u);
  for (const Particle& p : app->particles) {
    EXPECT_EQ(p.age, 0.02f);
    EXPECT_TRUE(p.alive);
  }
}

TEST_F(FrameUpdateTest, DeadParticlesAreRemovedInOnePassKeepingOrder) {
  // Tags in position.x; dead ones at the front, in runs and at the end.
  const bool aliveFlags[] = {false, false, true, false, true, true, false, false, false, true, false};
  for (size_t i = 0; i < std::size(aliveFlags); i++) {
    Particle p = bornAt(ofVec3f(5000.0f + i, 0, 0), ofVec3f(0, 0, 0));
    p.heldSpectrum[0] = static_cast<float>(i);
    p.alive = aliveFlags[i];
    app->particles.push_back(std::move(p));
  }
  const long releasedBefore = alloc_count::heldReleased();
  updateBy(0.0f);  // no births, no movement
  std::vector<float> tags;
  for (const Particle& p : app->particles) {
    EXPECT_TRUE(p.alive);
    EXPECT_EQ(p.heldSpectrum[0], (p.position.x - 5000.0f) * 0.9f) << "held values move with it";
    tags.push_back(p.position.x - 5000.0f);
  }
  EXPECT_EQ(tags, (std::vector<float>{2, 4, 5, 9}));
  EXPECT_EQ(alloc_count::heldReleased() - releasedBefore, 7);

  // Every particle dead: the list is emptied before births.
  for (Particle& p : app->particles) p.alive = false;
  updateBy(0.0f);
  EXPECT_TRUE(app->particles.empty());
}

TEST_F(FrameUpdateTest, PopulationSettlesAtRateTimesLifetimeWithBoundedMemory) {
  const long liveBefore = alloc_count::heldLive();
  const double expected = 2500.0 * EXPECTED_LIFETIME;
  size_t maxSize = 0;
  for (int frame = 0; frame < 600; frame++) {  // 10 s of 60 Hz frames
    updateBy(1.0f / 60);
    ASSERT_EQ(alloc_count::heldLive() - liveBefore, static_cast<long>(app->particles.size()))
        << "one held block per listed particle, frame " << frame;
    if (frame >= 300) maxSize = std::max(maxSize, app->particles.size());
  }
  size_t alive = 0;
  for (const Particle& p : app->particles) alive += p.alive;
  EXPECT_NEAR(static_cast<double>(alive), expected, 50.0);
  EXPECT_LE(maxSize, static_cast<size_t>(expected + 100));

  app.reset();  // destroying the application releases every block once
  EXPECT_EQ(alloc_count::heldLive(), liveBefore);
}

// The clock is single precision, as the frame update expects: after about 18
// hours it moves in steps of 1/128 s and after about 12 days in steps of 1/8 s,
// beyond the 0.1 s cap. Particle time then comes in whole increments, and past
// 0.1 s per increment every nonzero step is capped.
TEST_F(FrameUpdateTest, LongRunClockStepsComeInWholeIncrements) {
  struct Case {
    double start;       // seconds since the clock started
    float increment;    // the float clock's resolution there
    double birthsPerS;  // births per wall-clock second
  } cases[] = {
      {65536.0, 1.0f / 128, 2500.0},      // 18.2 hours
      {1048576.0, 1.0f / 8, 8 * 250.0},   // 12.1 days: every step capped at 0.1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    app->particles.clear();
    app->birthAccumulator = 0;
    ofdetail::testing::setElapsedTime(c.start);
    app->previousTime = ofGetElapsedTimef();
    size_t births = 0;
    for (int frame = 1; frame <= 120; frame++) {  // two wall-clock seconds at 60 Hz
      const float before = app->previousTime;
      ofdetail::testing::setElapsedTime(c.start + frame / 60.0);
      const size_t size = app->particles.size();
      app->update();
      births += app->particles.size() - size;  // lifetimes outlast no step here
      const float step = std::min(app->previousTime - before, 0.1f);
      const float wholeIncrements = step / c.increment;
      if (step < 0.1f) {
        ASSERT_EQ(wholeIncrements, std::floor(wholeIncrements)) << frame;
      }
      for (Particle& p : app->particles) p.alive = true;  // keep the count simple
    }
    EXPECT_NEAR(static_cast<double>(births), 2 * c.birthsPerS, 250.0);
  }
}

// main creates the application value-initialised: whatever the storage held,
// the four floats read 0 and nothing is loaded or allocated until setup.
TEST(Application, StartsValueInitialisedWithNothingLoaded) {
  alignas(ofApp) unsigned char storage[sizeof(ofApp)];
  std::memset(storage, 0xA5, sizeof storage);
  ofApp* app = new (storage) ofApp();
  EXPECT_EQ(app->birthRate, 0.0f);
  EXPECT_EQ(app->birthAccumulator, 0.0f);
  EXPECT_EQ(app->trailPersistence, 0.0f);
  EXPECT_EQ(app->previousTime, 0.0f);
  EXPECT_TRUE(app->particles.empty());
  EXPECT_FALSE(app->trailBuffer.isAllocated());
  EXPECT_FALSE(app->soundPlayer.isLoaded());
  app->~ofApp();
}
