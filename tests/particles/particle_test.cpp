// Proves particle birth and motion step by step in single precision: the four
// random draws, the held spectrum's peak hold and decay, the turn, the forces
// of the zone (both ends included), friction, the move, ageing and death.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "fixture.h"

namespace {

// The velocity turn the program must make: degrees to radians in double, cos
// and sin rounded to float, then float products.
ofVec3f turned(const ofVec3f& v, float degrees) {
  const double radians = static_cast<double>(degrees) * 0.017453292519943295;
  const float c = static_cast<float>(std::cos(radians));
  const float s = static_cast<float>(std::sin(radians));
  return ofVec3f(c * v.x - s * v.y, s * v.x + c * v.y, v.z);
}

// Stricter than ==, which treats 0.0 and -0.0 as equal; comparing bytes tells them apart.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TEST_F(AppTest, ParametersFollowTheWindowSizeAndTheBuild) {
  // Halving is done in whole pixels: 1025x767 gives 512, 383 and 1x1 gives 0, 0.
  struct Case { int w, h; float cx, cy; } cases[] = {
      {1024, 768, 512, 384}, {1025, 767, 512, 383}, {2048, 1536, 1024, 768}, {1, 1, 0, 0}};
  for (const Case& c : cases) {
    ofdetail::testing::setWindowSize(c.w, c.h);
    // The centre is worked out in setup(), so it has to run again after each change of window
    // size.
    param.setup();
    EXPECT_EQ(param.emitterCenter, ofVec3f(c.cx, c.cy, 0)) << c.w << "x" << c.h;
  }
  EXPECT_EQ(param.emitterRadius, 800.0f);
  EXPECT_EQ(param.velocityRadius, 0.0f);
  EXPECT_EQ(param.lifetime, EXPECTED_LIFETIME);
  EXPECT_EQ(param.rotationRate, 500.0f);
  EXPECT_EQ(param.radialForce, 10000.0f);
  EXPECT_EQ(param.spinForce, 1000.0f);
  EXPECT_EQ(param.friction, 0.5f);
}

TEST_F(AppTest, BirthTakesFourDrawsAndStartsAtRestWithZeroedStorage) {
  for (float radius : {800.0f, 0.0f}) {
    param.emitterRadius = radius;
    srand(1234);
    for (int i = 0; i < 4; i++) rand();
    // With the same seed, the next rand() after a birth equals this value only if setup() used up
    // exactly the four draws skipped above.
    const int fifth = rand();

    srand(1234);
    Particle p;
    p.setup();
    EXPECT_EQ(rand(), fifth) << "a birth must take exactly four draws, radius " << radius;

    // Position: centre + (cos(angle) * distance, sin(angle) * distance),
    // recomputed here from the same two draws.
    srand(1234);
    // The distance takes the first draw and the angle the second; swapping these two lines would
    // pair each with the wrong draw. A zero radius still uses up its draw.
    const float d = ofRandom(0, radius);
    const float a = ofRandom(0, 6.2831855f);
    EXPECT_TRUE(sameBits(p.position.x, param.emitterCenter.x + cosf(a) * d));
    EXPECT_TRUE(sameBits(p.position.y, param.emitterCenter.y + sinf(a) * d));
    EXPECT_EQ(p.position.z, 0.0f);
    if (radius == 0) {
      EXPECT_EQ(p.position, param.emitterCenter);
    } else {
      EXPECT_LT((p.position - param.emitterCenter).length(), radius);
    }

    EXPECT_EQ(p.velocity, ofVec3f(0, 0, 0));
    EXPECT_EQ(p.age, 0.0f);
    EXPECT_EQ(p.lifetime, EXPECTED_LIFETIME);
    EXPECT_TRUE(p.alive);
    EXPECT_EQ(p.bandCount, 64);
    ASSERT_NE(p.heldSpectrum, nullptr);
    for (int i = 0; i < Particle::kHeldSpectrumCapacity; i++) {
      ASSERT_EQ(p.heldSpectrum[i], 0.0f) << i;
    }
  }
}

TEST_F(AppTest, ConstructedParticleIsDeadAtRestWithoutStorage) {
  Particle p;
  EXPECT_FALSE(p.alive);
  EXPECT_EQ(p.position, ofVec3f(0, 0, 0));
  EXPECT_EQ(p.velocity, ofVec3f(0, 0, 0));
  EXPECT_EQ(p.heldSpectrum, nullptr);
}

TEST_F(AppTest, RandomPointsLieWithinTheRadiusUniformInDistance) {
  srand(99);
  const float r = 100;
  int inner = 0;
  // Points spread evenly by area would put only a quarter of them inside half the radius, far from
  // the 0.5 expected below. With 20000 samples the standard deviation of the share is about
  // 0.0035, so the 0.02 tolerance is more than five of them.
  const int n = 20000;
  for (int i = 0; i < n; i++) {
    const ofVec3f p = randomPointInCircle(r);
    ASSERT_LT(p.length(), r);
    ASSERT_EQ(p.z, 0.0f);
    if (p.length() < r / 2) inner++;
  }
  // Uniform in distance (not area): about half fall within half the radius.
  EXPECT_NEAR(inner / static_cast<double>(n), 0.5, 0.02);
}

TEST_F(AppTest, HeldSpectrumDecaysAndTakesOnlyHigherPeaks) {
  Particle p = bornAt(param.emitterCenter, ofVec3f(0, 0, 0));
  for (int i = 0; i < 5; i++) p.heldSpectrum[i] = 10.0f;
  spectrum[0] = 0.0f;         // decays: 9
  spectrum[1] = 9.5f;         // higher than the decayed 9: taken
  // Shows that decay comes before the comparison: against the undecayed 10, a level of 9.5 would
  // be refused and the band would end at 9.
  spectrum[2] = 10.0f * 0.9f; // equal to the decayed value: not "higher"
  spectrum[3] = NAN;          // never taken
  spectrum[5] = 3.0f;         // a fresh peak on an empty band
  p.update(1.0f / 60);
  EXPECT_EQ(spectrumRequests, 1);
  EXPECT_EQ(p.heldSpectrum[0], 10.0f * 0.9f);
  EXPECT_EQ(p.heldSpectrum[1], 9.5f);
  EXPECT_EQ(p.heldSpectrum[2], 10.0f * 0.9f);
  EXPECT_EQ(p.heldSpectrum[3], 10.0f * 0.9f);
  EXPECT_EQ(p.heldSpectrum[4], 10.0f * 0.9f);
  EXPECT_EQ(p.heldSpectrum[5], 3.0f);
  for (int i = 64; i < Particle::kHeldSpectrumCapacity; i++) ASSERT_EQ(p.heldSpectrum[i], 0.0f);
}

TEST_F(AppTest, MotionStepMatchesTheSinglePrecisionRecipe) {
  const ofVec3f c = param.emitterCenter;
  // The next float after 1312, about 1312.00012, puts the particle about 800.00012 from the
  // centre, the smallest step out of the zone that this position can express.
  const float above = nextafterf(c.x + 800.0f, INFINITY);
  struct Case {
    const char* name;
    ofVec3f position, velocity;
    float dt;
    bool inZone;
  } cases[] = {
      {"at the centre (L = 0): no force", c, ofVec3f(10, -4, 0), 1.0f / 60, true},
      {"inside the zone", c + ofVec3f(30, 40, 0), ofVec3f(5, 7, 0), 1.0f / 60, true},
      {"on the edge (L = radius)", c + ofVec3f(800, 0, 0), ofVec3f(0, 0, 0), 0.01f, true},
      {"just beyond the edge", ofVec3f(above, c.y, 0), ofVec3f(3, 2, 0), 0.01f, false},
      {"far outside", c + ofVec3f(-2000, 900, 0), ofVec3f(-1, 1, 0), 0.05f, false},
      {"a zero step", c + ofVec3f(100, -50, 0), ofVec3f(8, 6, 0), 0.0f, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Particle p = bornAt(k.position, k.velocity);

    // The turn comes first and acts on the old velocity; the force is added afterwards and is not
    // turned in this step.
    ofVec3f v = turned(k.velocity, 500.0f * k.dt);
    ofVec3f acc(0, 0, 0);
    ofVec3f d = k.position - c;
    const float L = sqrtf((d.x * d.x + d.y * d.y) + d.z * d.z);
    // Checks the table's own flag against the computed distance, so a mislabelled case fails here.
    EXPECT_EQ(L <= 800.0f, k.inZone);
    // At the centre the offset has no direction, and dividing by L = 0 would give NaN, so the
    // force stays zero although the point counts as inside.
    if (k.inZone && L > 0) {
      d = ofVec3f(d.x / L, d.y / L, d.z / L);
      acc = ofVec3f(d.x * 10000.0f, d.y * 10000.0f, d.z * 10000.0f);
      // The spin force acts at right angles to the outward direction. For the offset (30, 40), L
      // is 50 and d is (0.6, 0.8), so the radial part (6000, 8000) becomes (5200, 8600).
      acc.x = acc.x - d.y * 1000.0f;
      acc.y = acc.y + d.x * 1000.0f;
    }
    v = ofVec3f(v.x + acc.x * k.dt, v.y + acc.y * k.dt, 0);
    // Friction multiplies once per update, whatever the step length, and also covers the velocity
    // just gained. In the edge case the acceleration (10000, 1000) over 0.01 s gives (100, 10),
    // halved to about (50, 5).
    v = ofVec3f(v.x * 0.5f, v.y * 0.5f, 0);
    // The move uses the new velocity, so the edge case, which starts at rest, already shifts by
    // about (0.5, 0.05) in its first step.
    const ofVec3f pos(k.position.x + v.x * k.dt, k.position.y + v.y * k.dt, 0);

    p.update(k.dt);
    EXPECT_TRUE(sameBits(p.velocity.x, v.x)) << p.velocity.x << " vs " << v.x;
    EXPECT_TRUE(sameBits(p.velocity.y, v.y)) << p.velocity.y << " vs " << v.y;
    EXPECT_TRUE(sameBits(p.position.x, pos.x)) << p.position.x << " vs " << pos.x;
    EXPECT_TRUE(sameBits(p.position.y, pos.y)) << p.position.y << " vs " << pos.y;
    EXPECT_EQ(p.position.z, 0.0f);
    EXPECT_EQ(p.velocity.z, 0.0f);
    EXPECT_EQ(p.age, k.dt);
    EXPECT_TRUE(p.alive);
  }
}

TEST_F(AppTest, ZeroStepHalvesVelocityAndNeitherMovesNorAges) {
  Particle p = bornAt(param.emitterCenter + ofVec3f(10, 0, 0), ofVec3f(8, -6, 0));
  p.age = p.lifetime - 0.25f;
  p.heldSpectrum[7] = 4.0f;
  p.update(0.0f);
  // The particle is inside the zone, but turn and force both scale with the step and vanish at
  // zero; only friction is left.
  EXPECT_EQ(p.velocity, ofVec3f(4, -3, 0));
  EXPECT_EQ(p.position, param.emitterCenter + ofVec3f(10, 0, 0));
  EXPECT_EQ(p.age, p.lifetime - 0.25f);
  EXPECT_TRUE(p.alive);
  // Held levels decay per call, not per elapsed second, so even a zero step costs a tenth.
  EXPECT_EQ(p.heldSpectrum[7], 4.0f * 0.9f);
}

TEST_F(AppTest, ReachingTheLifetimeExactlyDiesAfterMoving) {
  // At 2000 from the centre no force applies, so the velocity is only turned by 125 degrees and
  // halved to a speed of 20, a move of about 5 units.
  Particle p = bornAt(param.emitterCenter + ofVec3f(2000, 0, 0), ofVec3f(40, 0, 0));
  p.age = p.lifetime - 0.25f;  // exact in single precision for both lifetimes
  p.update(0.25f);
  EXPECT_EQ(p.age, p.lifetime);
  // Equality already counts as death; the particle does not get one more frame.
  EXPECT_FALSE(p.alive);
  EXPECT_NE(p.position, param.emitterCenter + ofVec3f(2000, 0, 0)) << "it moves before dying";

  // Dead: only the spectrum request and the held levels change.
  const ofVec3f position = p.position, velocity = p.velocity;
  p.heldSpectrum[0] = 2.0f;
  const int before = spectrumRequests;
  p.update(0.05f);
  EXPECT_EQ(spectrumRequests, before + 1);
  EXPECT_EQ(p.heldSpectrum[0], 2.0f * 0.9f);
  EXPECT_EQ(p.position, position);
  // Friction has stopped too: a living particle would have lost half its velocity in this call.
  EXPECT_EQ(p.velocity, velocity);
  EXPECT_EQ(p.age, p.lifetime);
  EXPECT_FALSE(p.alive);
}

TEST_F(AppTest, PlanarMotionStaysInZeroZOverALife) {
  srand(7);
  Particle p;
  p.setup();
  spectrum[0] = 30;
  // The loop ends only because each update adds to the age until it reaches the lifetime; if
  // ageing broke, this test would hang rather than fail.
  while (p.alive) {
    p.update(1.0f / 60);
    ASSERT_EQ(p.position.z, 0.0f);
    ASSERT_EQ(p.velocity.z, 0.0f);
  }
}
