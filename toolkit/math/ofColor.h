// 8-bit RGBA colour with HSB conversions on the 0..255 hue scale.
//
// Plain values, any thread. Channel inputs outside 0..255 (and NaN) are pinned
// to that range before truncation; nothing fails.
#pragma once

template <typename PixelType>
class ofColor_ {
 public:
  PixelType r = 255, g = 255, b = 255, a = 255;

  ofColor_() = default;
  ofColor_(float r_, float g_, float b_, float a_ = 255);

  void setHue(float hue);
  void setHsb(float hue, float saturation, float brightness, float alpha);
  void getHsb(float& hue, float& saturation, float& brightness) const;

  static const ofColor_<PixelType> red;
};

using ofColor = ofColor_<unsigned char>;

extern template class ofColor_<unsigned char>;
