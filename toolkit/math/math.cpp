// Scalar helpers. ofRandom keeps the toolkit's historical formula bit for bit,
// because particle birth positions are derived from it.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "math/detail.h"
#include "math/ofMath.h"

namespace ofdetail {

float randomFromDraw(int draw, float a, float b) {
  const float lo = std::min(a, b);
  const float hi = std::max(a, b);
  // rand() reaches 2^31 - 1, which rounds up to 2^31 in float; the closing
  // factor 1 - 2^-23 is what keeps that top draw below hi for hi > 0.
  const float r = static_cast<float>(draw);
  const float v = (r * (hi - lo) * 0x1p-31f + lo) * (1.0f - 0x1p-23f);
  return v > lo ? v : lo;
}

}  // namespace ofdetail

float ofRandom(float a, float b) { return ofdetail::randomFromDraw(rand(), a, b); }

float ofClamp(float value, float lower, float upper) {
  if (value < lower) return lower;
  if (value > upper) return upper;
  return value;
}

float ofMap(float value, float inputMin, float inputMax, float outputMin, float outputMax,
            bool clamp) {
  if (std::fabs(inputMin - inputMax) < FLT_EPSILON) return outputMin;
  float out = ((value - inputMin) / (inputMax - inputMin)) * (outputMax - outputMin) + outputMin;
  if (clamp) {
    if (outputMax < outputMin) {
      out = ofClamp(out, outputMax, outputMin);
    } else {
      out = ofClamp(out, outputMin, outputMax);
    }
  }
  return out;
}

bool ofInRange(float value, float lower, float upper) {
  return value >= lower && value <= upper;
}
