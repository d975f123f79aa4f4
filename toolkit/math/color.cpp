// ofColor_ conversions. The HSB arithmetic keeps its single-precision order and
// its truncations, because the particle colours are defined by them (hue 128
// must give green 251, not 252).
#include <cmath>

#include "math/ofColor.h"

namespace {

// Channels are stored by truncation; out-of-range and NaN inputs are pinned to
// the channel's range first, since converting them to an 8-bit integer
// directly is undefined.
unsigned char toChannel(float v) {
  if (!(v > 0)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<unsigned char>(v);
}

float clampChannel(float v) {
  if (v < 0) return 0;
  if (v > 255.0f) return 255.0f;
  return v;
}

}  // namespace

template <typename PixelType>
ofColor_<PixelType>::ofColor_(float r_, float g_, float b_, float a_)
    : r(toChannel(r_)), g(toChannel(g_)), b(toChannel(b_)), a(toChannel(a_)) {}

template <typename PixelType>
void ofColor_<PixelType>::getHsb(float& hue, float& saturation, float& brightness) const {
  const float red = r, green = g, blue = b;
  const float maxV = std::fmax(red, std::fmax(green, blue));
  const float minV = std::fmin(red, std::fmin(green, blue));
  brightness = maxV;
  if (maxV == minV) {
    // Greys (black included) have no hue; 0 keeps setHsb round trips stable.
    hue = 0;
    saturation = 0;
    return;
  }
  saturation = (maxV - minV) * 255.0f / maxV;
  const float delta = maxV - minV;
  float sixths;
  if (red == maxV) {
    sixths = (green - blue) / delta;
    if (sixths < 0) sixths += 6.0f;
  } else if (green == maxV) {
    sixths = 2.0f + (blue - red) / delta;
  } else {
    sixths = 4.0f + (red - green) / delta;
  }
  hue = sixths * 255.0f / 6.0f;
}

template <typename PixelType>
void ofColor_<PixelType>::setHsb(float hue, float saturation, float brightness, float alpha) {
  saturation = clampChannel(saturation);
  brightness = clampChannel(brightness);
  if (brightness == 0) {
    r = g = b = 0;
  } else if (saturation == 0) {
    r = g = b = toChannel(brightness);
  } else {
    const float h6 = hue * 6.0f / 255.0f;
    // floor(h6) outside 0..6 (NaN included) leaves the channels as they are;
    // tested on the float so a huge hue cannot overflow the integer.
    if (h6 >= 0 && h6 < 7.0f) {
      const int k = static_cast<int>(std::floor(h6));
      const float f = h6 - static_cast<float>(k);
      const float s = saturation / 255.0f;
      const float v = brightness;
      const unsigned char p = toChannel((1.0f - s) * v);
      const unsigned char q = toChannel((1.0f - s * f) * v);
      const unsigned char t = toChannel((1.0f - (1.0f - f) * s) * v);
      const unsigned char V = toChannel(v);
      switch (k) {
        case 0: case 6: r = V; g = t; b = p; break;
        case 1: r = q; g = V; b = p; break;
        case 2: r = p; g = V; b = t; break;
        case 3: r = p; g = q; b = V; break;
        case 4: r = t; g = p; b = V; break;
        default: r = V; g = p; b = q; break;  // 5
      }
    }
  }
  a = toChannel(alpha);
}

template <typename PixelType>
void ofColor_<PixelType>::setHue(float hue) {
  float oldHue, saturation, brightness;
  getHsb(oldHue, saturation, brightness);
  setHsb(hue, saturation, brightness, a);
}

template <typename PixelType>
const ofColor_<PixelType> ofColor_<PixelType>::red(255, 0, 0, 255);

template class ofColor_<unsigned char>;
