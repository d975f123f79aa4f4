// ofVec3f's out-of-line operations. Every step is single precision in the
// written order (the build forbids fused multiply-add), so positions come out
// the same bit for bit on every machine.
#include <cmath>

#include "math/ofVec3f.h"

namespace {

// pi / 180 as the double the turn is defined with.
constexpr double kRadiansPerDegree = 0.017453292519943295;

struct CosSin {
  float c;
  float s;
};

// Cosine and sine taken in double and only then rounded, so a turn by an angle
// that is exact in float (such as 500 * (1/60.0f)) lands on the same floats
// everywhere.
CosSin cosSinDegrees(float degrees) {
  const double radians = static_cast<double>(degrees) * kRadiansPerDegree;
  return {static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians))};
}

}  // namespace

float ofVec3f::length() const { return sqrtf((x * x + y * y) + z * z); }

ofVec3f& ofVec3f::normalize() {
  const float l = length();
  // A division per component, not a reciprocal product: the two differ in the
  // last bit for many lengths.
  if (l > 0) {
    x = x / l;
    y = y / l;
    z = z / l;
  }
  return *this;
}

ofVec3f& ofVec3f::rotate(float ax, float ay, float az) {
  const CosSin rz = cosSinDegrees(az);
  if (ax == 0 && ay == 0) {
    // The particles' only use. Kept as its own path because the full matrix
    // below would add terms like 0*z that can flip the sign of a zero result.
    const float nx = rz.c * x - rz.s * y;
    const float ny = rz.s * x + rz.c * y;
    x = nx;
    y = ny;
    return *this;
  }
  // Turn about x, then y, then z: v' = Rz(az) * Ry(ay) * Rx(ax) * v.
  const CosSin rx = cosSinDegrees(ax);
  const CosSin ry = cosSinDegrees(ay);
  const float a = rx.c, b = rx.s, c = ry.c, d = ry.s, e = rz.c, f = rz.s;
  const float nx = (e * c) * x + (e * d * b - f * a) * y + (e * d * a + f * b) * z;
  const float ny = (f * c) * x + (f * d * b + e * a) * y + (f * d * a - e * b) * z;
  const float nz = (-d) * x + (c * b) * y + (c * a) * z;
  x = nx;
  y = ny;
  z = nz;
  return *this;
}
